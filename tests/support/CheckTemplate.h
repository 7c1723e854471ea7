// The check dialog of ControlChecks.h as a module's template table, for the
// platforms that answer the window calls from the desktop model.
#pragma once

#include "ControlChecks.h"

#include "model/resources.h"

#include <vector>

namespace controlchecks {

constexpr int ChecksDialog = 9;

inline std::vector<model::ControlTemplate> checkControls()
{
    std::vector<model::ControlTemplate> controls;
    for (const Control& c : CheckControls)
        controls.push_back(model::ControlTemplate{c.text, c.id, c.className, c.style, c.x, c.y, c.cx, c.cy});
    return controls;
}
inline const std::vector<model::ControlTemplate> ChecksControls = checkControls();
inline const model::DialogTemplate ChecksDialogs[] = {
    {ChecksDialog, Caption, DialogStyle, FontName, PointSize, 0, 0, DialogWidth, DialogHeight, ChecksControls.data(),
     ChecksControls.size()},
};
inline const model::ResourceTable ChecksResources = {ChecksDialogs, 1};

}  // namespace controlchecks
