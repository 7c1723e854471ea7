#include "PSXButtonAndAxis.h"

#include "Debug.h"

#include <algorithm>

unsigned PSXButtonAndAxis::ButtonAndAxisSize(unsigned id) const
{
    if (id >= keyData.size()) {
        PAD_DIAG("PSXButtonAndAxis::ButtonAndAxisSize() over error.");
        return 0;
    }
    return static_cast<unsigned>(keyData[id].size());
}

DWORD PSXButtonAndAxis::getButtonAndAxisOffset(unsigned id, unsigned n) const
{
    if (id >= keyData.size() || n >= keyData[id].size()) {
        PAD_DIAG("PSXButtonAndAxis::getButtonAndAxisOffset() over error.");
        return 0;
    }
    return keyData[id][n].dwOfs;
}

LONG PSXButtonAndAxis::getButtonAndAxisInfo(unsigned id, unsigned n) const
{
    if (id >= keyData.size() || n >= keyData[id].size()) {
        PAD_DIAG("PSXButtonAndAxis::getButtonAndAxisInfo() over error.");
        return 0;
    }
    return keyData[id][n].dwInfo;
}

const PSX::KeyData* PSXButtonAndAxis::getButtonAndAxisKeyData(unsigned id, unsigned n) const
{
    if (id >= keyData.size() || n >= keyData[id].size()) {
        PAD_DIAG("PSXButtonAndAxis::getButtonAndAxisKeyData() over error.");
        return nullptr;
    }
    return &keyData[id][n];
}

void PSXButtonAndAxis::addButtonAndAxisKeyData(unsigned id, DWORD dwOfs, LONG dwInfo)
{
    addButtonAndAxisKeyData(id, PSX::KeyData{dwOfs, dwInfo});
}

void PSXButtonAndAxis::addButtonAndAxisKeyData(unsigned id, const PSX::KeyData& binding)
{
    if (id >= keyData.size())
        return;
    std::vector<PSX::KeyData>& bindings = keyData[id];
    if (std::find(bindings.begin(), bindings.end(), binding) == bindings.end())
        bindings.push_back(binding);
}

const std::vector<PSX::KeyData>& PSXButtonAndAxis::bindings(unsigned id) const
{
    static const std::vector<PSX::KeyData> noBindings;
    return id < keyData.size() ? keyData[id] : noBindings;
}

bool PSXButtonAndAxis::hasButtonAndAxisKeyData() const
{
    return std::any_of(keyData.begin(), keyData.end(), [](const auto& bindings) { return !bindings.empty(); });
}

namespace PSX {

const char* const ButtonAndAxisText[ButtonAndAxisTextCount] = {
    "UP",          "RIGHT",        "BOTTOM",      "LEFT",        "Triangle",     "Circle",       "Cross",
    "Square",      "L1",           "R1",          "L2",          "R2",           "L3",           "R3",
    "SELECT",      "START",        "LeftStick X", "LeftStick Y", "RightStick X", "RightStick Y", "Mode Change",
    "LeftStick Left", "LeftStick Right", "LeftStick Up", "LeftStick Down",
    "RightStick Left", "RightStick Right", "RightStick Up", "RightStick Down",
    "Left Button", "Right Button", "X Axis",      "Y Axis",
};

namespace {

const int normalListIds[NormalListSize] = {4,  5,  6,  7,  12, 13, 14, 15, 10, 11, 8,  9,  1,  2, 0,
                                           3,  19, 20, 17, 18, 16, 25, 26, 27, 28, 21, 22, 23, 24};
const int mouseListIds[MouseListSize] = {11, 10, 17, 18};

}  // namespace

const char* const* buttonAndAxisList(PadConfigType type, int& count)
{
    const bool mouse = type == PadConfigType::Mouse;
    count = mouse ? MouseListSize : NormalListSize;
    return mouse ? ButtonAndAxisText + MouseListStart : ButtonAndAxisText;
}

int buttonAndAxisId(PadConfigType type, int position)
{
    if (type == PadConfigType::Normal && position >= 0 && position < NormalListSize)
        return normalListIds[position];
    if (type == PadConfigType::Mouse && position >= 0 && position < MouseListSize)
        return mouseListIds[position];
    return -1;
}

const char* const ButtonAndAxisName[BindingIdCount] = {
    "SELECT",          "L3",           "R3",            "START",          "UP",
    "RIGHT",           "BOTTOM",       "LEFT",          "L2",             "R2",
    "L1",              "R1",           "Triangle",      "Circle",         "Cross",
    "Square",          "Mode Change",  "RightStick X",  "RightStick Y",   "LeftStick X",
    "LeftStick Y",     "RightStick Left", "RightStick Right", "RightStick Up", "RightStick Down",
    "LeftStick Left",  "LeftStick Right", "LeftStick Up",  "LeftStick Down",
};

const char* const PadTypeName[PadTypeCount] = {"PSXLPT",    "DigitalPad", "Mouse", "AnalogJoystick",
                                               "AnalogPad", "Dualshock",  "NeGcon"};

}  // namespace PSX
