// Settings saved before the plugin read Xbox-class pads through XInput name
// such a pad by its DirectInput view, which is hidden now that XInput serves
// the pad. Where the input source matched the view to the pad's XInput slot,
// they move onto the slot, in memory (a save writes them so): each binding
// of an object the slot has too, and the view's effects and axis settings
// unless the slot has its own. What stays names the view, which the input
// source then keeps in play, so that nothing is lost.
#pragma once

#include "Config/ControllerSettings.h"
#include "PSXTypes.h"

#include <vector>

class PSXDevice;

void moveViewSettingsToSlot(PSXDevice& source, ControllerSettings& controller);
void moveViewAxisSettingsToSlot(PSXDevice& source, std::vector<DIAxisData>& axes);
