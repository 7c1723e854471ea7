// The resources of a module: dialog templates as the resource compiler would
// lay them out, in dialog units. The builds off Windows generate the plugin's
// table from its .rc file (tools/rc2table).
#pragma once

#include "win32/win32.h"

#include <cstddef>

namespace model {

struct ControlTemplate {
    const char* text;
    int id;
    const char* className;
    DWORD style;
    short x, y, cx, cy;
};

struct DialogTemplate {
    int id;
    const char* caption;
    DWORD style;
    const char* fontName;
    int pointSize;
    short x, y, cx, cy;
    const ControlTemplate* controls;
    size_t controlCount;
};

struct ResourceTable {
    const DialogTemplate* dialogs;
    size_t dialogCount;

    const DialogTemplate* dialog(int id) const;
};

// The plugin's own resources, compiled from its .rc file.
extern const ResourceTable pluginResources;

}  // namespace model
