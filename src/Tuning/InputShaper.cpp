#include "Tuning/InputShaper.h"

#include "PSXDevice.h"

namespace {

// The D-pad's bits in the first button byte.
constexpr unsigned char UpBit = 0x10;
constexpr unsigned char RightBit = 0x20;
constexpr unsigned char DownBit = 0x40;
constexpr unsigned char LeftBit = 0x80;
// Half way from the centre to either end.
constexpr unsigned char HalfLow = 0x40;
constexpr unsigned char HalfHigh = 0xBF;

unsigned char dpadOf(unsigned char x, unsigned char y)
{
    unsigned char bits = 0;
    if (x < HalfLow)
        bits |= LeftBit;
    else if (x > HalfHigh)
        bits |= RightBit;
    if (y < HalfLow)
        bits |= UpBit;
    else if (y > HalfHigh)
        bits |= DownBit;
    return bits;
}

}  // namespace

InputShaper::InputShaper(const ControllerTuning& tuning)
    : settings(tuning),
      left(tuning.sticks[ControllerTuning::LeftStick]),
      right(tuning.sticks[ControllerTuning::RightStick]),
      turbo(tuning.turboButtons, tuning.turboRate),
      modeHold(tuning.modeHold)
{
}

void InputShaper::shape(PadInput& input, PSXDevice& source)
{
    shapeStick(left, input.leftStickX, input.leftStickY, source, LeftStickXId);
    shapeStick(right, input.rightStickX, input.rightStickY, source, RightStickXId);
    if (!turbo.idle()) {
        const uint32_t held = ~(uint32_t(input.buttons1) | uint32_t(input.buttons2) << 8) & 0xFFFF;
        turboOff = turbo.released(held);
        input.buttons1 |= static_cast<unsigned char>(turboOff);
        input.buttons2 |= static_cast<unsigned char>(turboOff >> 8);
    }
    dpad = settings.stickDrivesDpad ? dpadOf(input.leftStickX, input.leftStickY) : 0;
}

// A stick counts as made of keys when either of its axes came from keys.
void InputShaper::shapeStick(const StickResponse& response, unsigned char& x, unsigned char& y, PSXDevice& source,
                             int xId)
{
    if (response.neutral())
        return;
    const bool fromKeys = source.isStickFromKeys(xId) || source.isStickFromKeys(xId + 1);
    const StickResponse::Stick shaped = response.apply(StickResponse::Stick{x, y}, fromKeys);
    x = shaped.x;
    y = shaped.y;
}
