// The controller exchange of every kind under any bytes at any positions,
// with the input source reporting whatever the input says. Positions
// outside a kind's exchange answer 0xFF.
//
// The first byte chooses the kind; a multitap (7) takes four more, each the
// kind of one slot's controller or an empty slot. Then pairs of bytes follow. A first byte
// below 0x20 sends the second at that position; 0x20 to 0x26 set the input
// source's two button bytes, four sticks and mode-change button; 0x27 resets
// the controller; 0x28 and 0x29 send at the lowest and highest position an
// int holds; 0x2A looks at the read answer's first `value` positions, as the
// host's read of a controller the game drives does; 0x2B runs a whole
// exchange, as long as the second byte modulo 36 says (up to a multitap's 35
// bytes), its bytes following, one per position from 0 on; the rest send at
// 0x2C to 0x7F, or at -128 to -1 from 0x80 on.
#include "FuzzInput.h"
#include "Pad/AnalogJoystick.h"
#include "Pad/AnalogPad.h"
#include "Pad/DigitalPad.h"
#include "Pad/Dualshock.h"
#include "Pad/Multitap.h"
#include "Pad/PSXLptPad.h"
#include "Pad/PSXMouse.h"
#include "Config/PSXPort.h"
#include "ScriptedInputSource.h"
#include "FreshMachine.h"

#include <array>
#include <climits>
#include <memory>

namespace {

using Model = sim::PSXController::Model;

// A real controller of the given model on the parallel port, wired as the
// default settings say.
std::unique_ptr<PSXPad> wiredPad(Model model, PSXDevice& source)
{
    const LPTConfigData& wiring = DefaultLPTConfigData;
    sim::PortBus& ports = sim::machine().ports;
    ports.driverInstalled = true;
    ports.wireController(wiring.port,
                                        sim::LptPins{wiring.dat, wiring.cmd, wiring.sel, wiring.clk, wiring.ack}, model);
    auto pad = std::make_unique<PSXLptPad>();
    FUZZ_REQUIRE(pad->init());
    pad->setDevice(&source);
    FUZZ_REQUIRE(pad->setLPTConfigData(wiring));
    return pad;
}

std::unique_ptr<PSXPad> padOfKind(uint8_t kind, PSXDevice& source, FuzzInput& input);

using Slots = std::array<std::unique_ptr<PSXPad>, Multitap::SlotCount>;

std::array<PSXPad*, Multitap::SlotCount> pointersTo(const Slots& slots)
{
    std::array<PSXPad*, Multitap::SlotCount> pointers{};
    for (size_t slot = 0; slot < slots.size(); ++slot)
        pointers[slot] = slots[slot].get();
    return pointers;
}

// A multitap that owns its slots' controllers.
class OwningMultitap : public Multitap {
public:
    explicit OwningMultitap(Slots controllers) : Multitap(pointersTo(controllers)), owned(std::move(controllers)) {}

private:
    Slots owned;
};

// The controllers of the four slots: each an emulated kind, or none.
std::unique_ptr<PSXPad> multitapOfKinds(PSXDevice& source, FuzzInput& input)
{
    Slots slots;
    for (std::unique_ptr<PSXPad>& slot : slots) {
        const uint8_t kind = input.byte() % 6;
        if (kind < 5)
            slot = padOfKind(kind, source, input);
    }
    return std::make_unique<OwningMultitap>(std::move(slots));
}

std::unique_ptr<PSXPad> padOfKind(uint8_t kind, PSXDevice& source, FuzzInput& input)
{
    std::unique_ptr<PSXPad> pad;
    switch (kind % 8) {
    case 0: pad = std::make_unique<DigitalPad>(); break;
    case 1: pad = std::make_unique<PSXMouse>(); break;
    case 2: pad = std::make_unique<AnalogJoystick>(); break;
    case 3: pad = std::make_unique<AnalogPad>(); break;
    case 4: pad = std::make_unique<Dualshock>(); break;
    case 5: return wiredPad(Model::DigitalPad, source);
    case 6: return wiredPad(Model::Dualshock, source);
    default: return multitapOfKinds(source, input);
    }
    FUZZ_REQUIRE(pad->init());
    pad->setDevice(&source);
    return pad;
}

void setSource(ScriptedInputSource& source, int field, uint8_t value)
{
    unsigned char* const bytes[] = {&source.buttons1, &source.buttons2, &source.rightX,
                                    &source.rightY,   &source.leftX,    &source.leftY};
    if (field < 6)
        *bytes[field] = value;
    else
        source.modeChange = (value & 1) != 0;
}

int positionOf(uint8_t op)
{
    if (op == 0x28)
        return INT_MIN;
    if (op == 0x29)
        return INT_MAX;
    return static_cast<int8_t>(op);
}

// Past the longest exchange nothing answers.
void peek(PSXPad& pad, uint8_t count)
{
    unsigned char answer[255];
    pad.peekRead(answer, count);
    for (int i = 16; i < count; ++i)
        FUZZ_REQUIRE(answer[i] == 0xFF);
}

void send(PSXPad& pad, int position, uint8_t value)
{
    const bool inside = position >= 0 && position < pad.getComSize();
    const unsigned char answer = pad.com(position, value);
    FUZZ_REQUIRE(inside || answer == 0xFF);
}

void exchange(PSXPad& pad, FuzzInput& input, uint8_t value)
{
    const int length = value % (Multitap::LongLength + 1);
    for (int position = 0; position < length; ++position)
        send(pad, position, input.byte());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FreshMachine machine;
    FuzzInput input(data, size);
    ScriptedInputSource source;
    const std::unique_ptr<PSXPad> pad = padOfKind(input.byte(), source, input);
    FUZZ_REQUIRE(pad->getComSize() >= 1 && pad->getComSize() <= Multitap::LongLength);
    while (!input.empty()) {
        const uint8_t op = input.byte();
        const uint8_t value = input.byte();
        if (op >= 0x20 && op <= 0x26)
            setSource(source, op - 0x20, value);
        else if (op == 0x27)
            pad->reset();
        else if (op == 0x2A)
            peek(*pad, value);
        else if (op == 0x2B)
            exchange(*pad, input, value);
        else
            send(*pad, positionOf(op), value);
    }
    return 0;
}
