#include "PSEmuPro.h"

#include "Debug.h"
#include "HostCalls.h"
#include "OstrakinManager.h"
#include "Pad/Multitap.h"
#include "Plugin.h"

#include <cstring>

namespace {

char libraryNameBuffer[sizeof PluginName];

// The host's read: the address, the read command and seven zeros.
constexpr int ReadPositions = 9;
constexpr unsigned char ReadBytes[ReadPositions] = {0x01, PSXPad::ReadCommand};

// With no live controller nothing answers on the bus: every answer byte is 0xFF.
unsigned char exchange(PSXPad* pad, int position, unsigned char command)
{
    return pad != nullptr ? pad->com(position, command) : 0xFF;
}

unsigned char controllerTypeOf(unsigned char identification)
{
    switch (identification) {
    case 0x12:
        return 1;
    case 0x23:
        return 2;
    case 0x53:
        return 5;
    case 0x73:
        return 7;
    default:
        return 4;
    }
}

LONG result(bool succeeded) { return succeeded ? 0 : -1; }

// Runs one control export and answers 0 if it succeeded, -1 if not or if
// its turn was refused (HostCalls.h). No exception reaches the host, which
// would end it: one answers as a failure, and the manager stays usable for
// the next call, since a start cut short leaves nothing for the next to keep.
template <typename Call>
LONG control(Call call)
{
    const HostCalls::Turn turn(hostCalls);
    if (!turn.admitted()) {
        PAD_DIAG("control export refused.\n");
        return -1;
    }
    try {
        return result(call());
    } catch (...) {
        PAD_DIAG("control export abnormal error.\n");
        return -1;
    }
}

// Runs one read (or one byte of the game's exchange, or the question for
// keys); a read nested in another call answers as a port where nothing
// answers (HostCalls.h). No exception reaches the host either (on Linux a
// read may attach a controller plugged back, which allocates): a read that
// fails answers the same.
template <typename Read, typename Empty>
auto guardedRead(Read read, Empty empty) -> decltype(read())
{
    const HostCalls::Call call;
    if (call.nested())
        return empty();
    try {
        return read();
    } catch (...) {
        PAD_DIAG("read abnormal error.\n");
        return empty();
    }
}

LONG readLivePad(int hostPort, PadData* record)
{
    return guardedRead(
        [hostPort, record] {
            const LivePad::Read reading(ostrakinManager->livePad(hostPort));
            return readController(reading.object(), record);
        },
        [record] { return readController(nullptr, record); });
}

// The game's own exchange, byte by byte: PADstartPoll names the port and
// sends the first byte, each PADpoll the next. Like the reads, it runs on
// the emulation thread, one exchange at a time. It reaches only the port's
// own controller: a port the host did not start is empty for the game.
struct RawExchange {
    // Past the longest exchange, a multitap's, every position answers 0xFF alike.
    static constexpr int LastPosition = Multitap::LongLength;

    int hostPort = -1;  // -1: no port named, nothing answers
    int position = 0;

    unsigned char send(unsigned char byte)
    {
        if (hostPort < 0)
            return 0xFF;
        return guardedRead(
            [this, byte] {
                const LivePad::Read reading(ostrakinManager->gamePad(hostPort));
                if (position == 0 && reading.object() != nullptr)
                    reading.object()->noteGameExchange();
                return exchange(reading.object(), position, byte);
            },
            [] { return static_cast<unsigned char>(0xFF); });
    }
};
RawExchange rawExchange;

}  // namespace

// A controller that the game drives is only looked at: a read command of
// the host's, with its zero motor bytes, would stop the game's motors and
// cut into its configuration.
LONG readController(PSXPad* controller, PadData* record)
{
    if (record == nullptr)
        return 0;
    unsigned char answer[ReadPositions];
    if (controller != nullptr && controller->hasGameExchange()) {
        controller->peekRead(answer, ReadPositions);
    } else {
        for (int position = 0; position < ReadPositions; ++position)
            answer[position] = exchange(controller, position, ReadBytes[position]);
    }
    record->controllerType = controllerTypeOf(answer[1]);
    record->buttons = static_cast<unsigned short>(answer[3] | (answer[4] << 8));
    record->rightStickX = record->mouseMoveX = answer[5];
    record->rightStickY = record->mouseMoveY = answer[6];
    record->leftStickX = answer[7];
    record->leftStickY = answer[8];
    return 0;
}

extern "C" {

LONG CALLBACK PADinit(LONG flags)
{
    PAD_DIAG("PADinit()");
    int port;
    if (flags == 1)
        port = 0;
    else if (flags == 2)
        port = 1;
    else
        return -1;
    return control([port] { return ostrakinManager->init(PSX::PSEmuPro, port, nullptr); });
}

LONG CALLBACK PADshutdown(void)
{
    PAD_DIAG("PADshutdown()\n");
    return control([] {
        ostrakinManager->shutdown();
        return true;
    });
}

// Every open reads the settings, so that settings saved since take effect.
LONG CALLBACK PADopen(HWND window)
{
    PAD_DIAG("PADopen()");
    return control([window] {
        debugLog->setWindow(window);
        return ostrakinManager->update(PSX::PSEmuPro, nullptr) && ostrakinManager->open(window);
    });
}

LONG CALLBACK PADclose(void)
{
    PAD_DIAG("PADclose()\n");
    return control([] {
        debugLog->setWindow(nullptr);
        ostrakinManager->close();
        return true;
    });
}

LONG CALLBACK PADconfigure(void)
{
    PAD_DIAG("PADconfigure()\n");
    return control([] { return ostrakinManager->config(PSX::PSEmuPro, nullptr); });
}

void CALLBACK PADabout(void)
{
    PAD_DIAG("PADabout()\n");
    control([] { return ostrakinManager->about(PSX::PSEmuPro, nullptr); });
}

LONG CALLBACK PADtest(void)
{
    PAD_DIAG("PADtest()\n");
    return 0;
}

LONG CALLBACK PADquery(void)
{
    PAD_DIAG("PADquery()\n");
    return BothPortsSupported;
}

LONG CALLBACK PADreadPort1(PadData* pad)
{
    PAD_DIAG("PADreadPort1()");
    return readLivePad(0, pad);
}

LONG CALLBACK PADreadPort2(PadData* pad)
{
    PAD_DIAG("PADreadPort2()");
    return readLivePad(1, pad);
}

unsigned char CALLBACK PADstartPoll(int pad)
{
    PAD_DIAG("PADstartPoll()");
    rawExchange.hostPort = pad == 1 || pad == 2 ? pad - 1 : -1;
    rawExchange.position = 0;
    return rawExchange.send(0x01);
}

unsigned char CALLBACK PADpoll(unsigned char value)
{
    PAD_DIAG("PADpoll()");
    if (rawExchange.position < RawExchange::LastPosition)
        ++rawExchange.position;
    return rawExchange.send(value);
}

LONG CALLBACK PADkeypressed(void)
{
    PAD_DIAG("PADkeypressed()");
    return guardedRead(
        [] {
            const Live<KeyListener>::Read reading(ostrakinManager->liveKeys());
            return reading.object() != nullptr ? reading.object()->nextKey() : 0;
        },
        [] { return LONG(0); });
}

char* CALLBACK PSEgetLibName(void)
{
    PAD_DIAG("PSEgetLibName()\n");
    std::memcpy(libraryNameBuffer, PluginName, sizeof PluginName);
    return libraryNameBuffer;
}

DWORD CALLBACK PSEgetLibType(void)
{
    PAD_DIAG("PSEgetLibType()\n");
    return LibraryTypePad;
}

DWORD CALLBACK PSEgetLibVersion(void)
{
    PAD_DIAG("PSEgetLibVersion()\n");
    return static_cast<DWORD>(PluginVersionMajor << 16 | PluginVersionRevision << 8 | PluginVersionBuild);
}

}
