#include "Config/PSXPort.h"

#include <algorithm>
#include <iterator>
#include <vector>

PSXPort::PSXPort() : lptConfigData(DefaultLPTConfigData), multitap(false) {}

bool PSXPort::plugs(int slot) const
{
    if (slot == 0)
        return true;
    if (!multitap || slot < 0 || slot >= SlotCount)
        return false;
    const ControllerSettings& settings = controller(slot);
    std::vector<GUID> bound;
    settings.addBoundDevices(bound);
    return settings.padType == PSX::PSXLPT || !bound.empty();
}

bool PSXPort::setPort(WORD port)
{
    static const WORD Ports[] = {0x378, 0x278, 0x3BC, 0x2BC, 0x140};
    if (std::find(std::begin(Ports), std::end(Ports), port) == std::end(Ports))
        return false;
    lptConfigData.port = port;
    return true;
}

bool PSXPort::setDAT(DWORD pin) { return setPin(&LPTConfigData::dat, pin); }

bool PSXPort::setSEL(DWORD pin) { return setPin(&LPTConfigData::sel, pin); }

bool PSXPort::setACK(DWORD pin) { return setPin(&LPTConfigData::ack, pin); }

bool PSXPort::setPin(DWORD LPTConfigData::*field, DWORD pin)
{
    if (pin < 1 || pin > 36)
        return false;
    lptConfigData.*field = pin;
    return true;
}

bool PSXPort::setWait(DWORD count)
{
    if (count > 100)
        return false;
    lptConfigData.wait = count;
    return true;
}
