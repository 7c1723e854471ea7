// The plugin DLL run through its exports as an emulator runs it, on Wine's
// devices, with its settings planted in the real registry beforehand: start
// on either port, open on a real window, read the controller at rest and
// while X input is injected.
//
//   PluginSessionTest PLUGIN.DLL [gtest options]
#include "CheckMain.h"
#include "PluginHost.h"
#include "WineDesktop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace wine;

// A stored kind the plugin does not know.
constexpr DWORD UnknownKind = 9;

class PluginSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(plugin, nullptr) << "LoadLibraryA(" << pluginPath << ") failed";
        ASSERT_NE(window().handle(), nullptr);
        ASSERT_TRUE(window().hasFocus() || window().takeFocus()) << "the host window did not get the focus";
        StoredSettings::erase();
    }
    void TearDown() override
    {
        if (plugin != nullptr) {
            call<PlainCall>("PADclose")();
            call<PlainCall>("PADshutdown")();
        }
        StoredSettings::erase();
    }

    static wine::ForegroundWindow& window() { return wine::sharedWindow(); }

    static int32_t init(int32_t flags) { return call<FlagsCall>("PADinit")(flags); }
    static int32_t open() { return call<WindowCall>("PADopen")(window().handle()); }
    // Both ports started with one library, as pcsxr starts them.
    static void startBoth()
    {
        ASSERT_EQ(init(1), 0);
        ASSERT_EQ(init(2), 0);
        ASSERT_EQ(open(), 0);
        ASSERT_EQ(open(), 0);
    }

    static void expectHostBytesKept(const HostRecord& record)
    {
        EXPECT_EQ(record.reserved, HostFill);
        for (uint8_t byte : record.rest)
            EXPECT_EQ(byte, HostFill);
    }

    // The port's first record with a button pressed, once the held key has
    // reached the plugin (or the last one read when it never does).
    static HostRecord readPressed(int port)
    {
        HostRecord record = {};
        EXPECT_TRUE(wine::waitFor([&] {
            record = read(port);
            return record.buttons != 0xFFFF;
        }));
        return record;
    }

    // Both read functions report what nothing on the bus answers.
    static void expectNoController()
    {
        for (int port : {1, 2}) {
            const HostRecord record = read(port);
            EXPECT_EQ(record.controllerType, 4);
            EXPECT_EQ(record.buttons, 0xFFFF);
            for (uint8_t field : {record.rightStickX, record.rightStickY, record.leftStickX, record.leftStickY,
                                  record.mouseMoveX, record.mouseMoveY})
                EXPECT_EQ(field, 0xFF);
            expectHostBytesKept(record);
        }
    }
};

// A controller kind as the host sees it: its type code, its record at rest,
// and the button bit that the Up key clears through the key's binding.
struct Kind {
    const char* name;
    DWORD padType;
    uint8_t controllerType;
    uint16_t buttonsAtRest;
    uint8_t rightStickAtRest;  // also the motion fields
    uint8_t leftStickAtRest;
    const char* upBindingValue;  // after the port prefix
    uint16_t upButtonBit;
};

const Kind kinds[] = {
    {"DigitalPad", DigitalPad, 4, 0xFFFF, 0xFF, 0xFF, "Normal04", 1u << 4},
    {"AnalogJoystick", AnalogJoystick, 5, 0xFFFF, 0x80, 0x80, "Normal04", 1u << 4},
    {"AnalogPad", AnalogPad, 7, 0xFFFF, 0x80, 0x80, "Normal04", 1u << 4},
    {"Dualshock", Dualshock, 7, 0xFFFF, 0x80, 0x80, "Normal04", 1u << 4},
    // The mouse's left button is identifier 11; motion reads 0 at rest.
    {"Mouse", Mouse, 1, 0xFCFF, 0x00, 0xFF, "Mouse11", 1u << 11},
};

struct SessionCase {
    const Kind* kind;
    int port;  // 1 or 2, the flags of PADinit
};

std::vector<SessionCase> sessionCases()
{
    std::vector<SessionCase> cases;
    for (const Kind& kind : kinds) {
        for (int port : {1, 2})
            cases.push_back(SessionCase{&kind, port});
    }
    return cases;
}

std::string sessionName(const ::testing::TestParamInfo<SessionCase>& info)
{
    return std::string(info.param.kind->name) + "OnPort" + std::to_string(info.param.port);
}

class ControllerSessionTest : public PluginSessionTest, public ::testing::WithParamInterface<SessionCase> {
protected:
    const Kind& kind() const { return *GetParam().kind; }
    int port() const { return GetParam().port; }

    // The kind on the port under test with Up bound, for the mouse also its
    // motion; the other port holds a kind that does not exist, so that
    // serving the wrong port fails.
    void plantSettings()
    {
        const std::string prefix = "P" + std::to_string(port());
        const std::string otherPrefix = port() == 1 ? "P2" : "P1";
        StoredSettings settings;
        ASSERT_TRUE(settings.dword(prefix + "PadType", kind().padType));
        ASSERT_TRUE(settings.dword(otherPrefix + "PadType", UnknownKind));
        ASSERT_TRUE(settings.binary(prefix + kind().upBindingValue, binding(WineKeyboard, UpKey)));
        ASSERT_TRUE(settings.binary(prefix + "Mouse17", binding(WineMouse, MouseX)));
        ASSERT_TRUE(settings.binary(prefix + "Mouse18", binding(WineMouse, MouseY)));
    }

    void expectAtRest(const HostRecord& record)
    {
        EXPECT_EQ(record.controllerType, kind().controllerType);
        EXPECT_EQ(record.buttons, kind().buttonsAtRest);
        EXPECT_EQ(record.rightStickX, kind().rightStickAtRest);
        EXPECT_EQ(record.rightStickY, kind().rightStickAtRest);
        EXPECT_EQ(record.mouseMoveX, record.rightStickX);
        EXPECT_EQ(record.mouseMoveY, record.rightStickY);
        EXPECT_EQ(record.leftStickX, kind().leftStickAtRest);
        EXPECT_EQ(record.leftStickY, kind().leftStickAtRest);
        expectHostBytesKept(record);
    }
};

TEST_P(ControllerSessionTest, ReadsAtRestAndWithTheBoundKeyHeld)
{
    plantSettings();
    ASSERT_EQ(init(port()), 0);
    ASSERT_EQ(open(), 0);

    // Both read functions read the one controller of the port opened.
    expectAtRest(read(1));
    expectAtRest(read(2));

    const uint16_t held = static_cast<uint16_t>(kind().buttonsAtRest & ~kind().upButtonBit);
    wine::HeldKey up("Up", VK_UP);
    ASSERT_TRUE(up.isPressed());
    HostRecord record = {};
    EXPECT_TRUE(wine::waitFor([&] {
        record = read(port());
        return record.buttons != kind().buttonsAtRest;
    }));
    EXPECT_EQ(record.buttons, held);
    EXPECT_EQ(record.controllerType, kind().controllerType);

    ASSERT_TRUE(up.release());
    EXPECT_TRUE(wine::waitFor([&] {
        record = read(port());
        return record.buttons == kind().buttonsAtRest;
    }));
    expectAtRest(record);
}

INSTANTIATE_TEST_SUITE_P(KindsAndPorts, ControllerSessionTest, ::testing::ValuesIn(sessionCases()), sessionName);

class MouseSessionTest : public ControllerSessionTest {};

// The emulated mouse reports the motion of each read as a signed byte; one
// movement adds up to twice its size (the read's motion plus the movement's
// total so far).
TEST_P(MouseSessionTest, MotionReachesTheMotionFields)
{
    plantSettings();
    ASSERT_EQ(init(port()), 0);
    ASSERT_EQ(open(), 0);
    expectAtRest(read(port()));

    ASSERT_TRUE(wine::xdotool("mousemove_relative -- -15 7"));
    const wine::Motion total = wine::totalMotion([this] {
        const HostRecord record = read(port());
        EXPECT_EQ(record.mouseMoveX, record.rightStickX);
        EXPECT_EQ(record.mouseMoveY, record.rightStickY);
        EXPECT_EQ(record.leftStickX, 0xFF);
        return wine::Motion{static_cast<int8_t>(record.mouseMoveX), static_cast<int8_t>(record.mouseMoveY)};
    });
    EXPECT_EQ(total, (wine::Motion{-30, 14}));
}

INSTANTIATE_TEST_SUITE_P(BothPorts, MouseSessionTest,
                         ::testing::Values(SessionCase{&kinds[4], 1}, SessionCase{&kinds[4], 2}), sessionName);

TEST_F(PluginSessionTest, ReadsBeforeAnyOpenFindNoController)
{
    expectNoController();
}

struct FailedStart {
    const char* name;
    DWORD padType;
};

class FailedStartTest : public PluginSessionTest, public ::testing::WithParamInterface<FailedStart> {};

// A kind that does not exist, and the parallel-port kind on a system without
// the port-I/O driver ("\\.\giveio"), as under Wine.
TEST_P(FailedStartTest, InitAndOpenFailAndReadsFindNoController)
{
    for (int port : {1, 2}) {
        {
            StoredSettings settings;
            ASSERT_TRUE(settings.dword(port == 1 ? "P1PadType" : "P2PadType", GetParam().padType));
        }
        EXPECT_EQ(init(port), -1) << "port " << port;
        EXPECT_EQ(open(), -1) << "port " << port;
        expectNoController();
        call<PlainCall>("PADshutdown")();
        expectNoController();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailedStartTest,
                         ::testing::Values(FailedStart{"Unknown", UnknownKind},
                                           FailedStart{"ParallelPort", ParallelPort}),
                         [](const ::testing::TestParamInfo<FailedStart>& info) { return info.param.name; });

// The system's debug log as a viewer of it (DebugView) reads it: the
// strings OutputDebugStringA hands over through the shared buffer, taken by
// a thread of the viewer's as they come (a writer waits for the buffer).
// The buffer is free again, its event set, only once the string in it is
// taken, so a reader that finds the event set has every string written.
class DebugLogReader {
public:
    DebugLogReader()
        : bufferReady(CreateEventA(nullptr, FALSE, FALSE, "DBWIN_BUFFER_READY")),
          dataReady(CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY")),
          mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, BufferSize, "DBWIN_BUFFER")),
          view(mapping != nullptr ? static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) : nullptr)
    {
        InitializeCriticalSection(&lock);
        SetEvent(bufferReady);
        if (ready())
            taker = CreateThread(nullptr, 0, takeAll, this, 0, nullptr);
    }
    ~DebugLogReader()
    {
        stopping = true;
        if (taker != nullptr) {
            WaitForSingleObject(taker, INFINITE);
            CloseHandle(taker);
        }
        if (view != nullptr)
            UnmapViewOfFile(view);
        for (HANDLE handle : {mapping, dataReady, bufferReady}) {
            if (handle != nullptr)
                CloseHandle(handle);
        }
        DeleteCriticalSection(&lock);
    }
    DebugLogReader(const DebugLogReader&) = delete;
    DebugLogReader& operator=(const DebugLogReader&) = delete;

    bool ready() const { return bufferReady != nullptr && dataReady != nullptr && view != nullptr; }

    // The strings written since the last call.
    std::vector<std::string> strings()
    {
        const bool idle = WaitForSingleObject(bufferReady, WriteTimeLimit) == WAIT_OBJECT_0;
        EnterCriticalSection(&lock);
        std::vector<std::string> written;
        written.swap(taken);
        LeaveCriticalSection(&lock);
        if (idle)
            SetEvent(bufferReady);
        return written;
    }

private:
    static constexpr DWORD BufferSize = 4096;
    // How long a writer waits for the buffer before it gives up.
    static constexpr DWORD WriteTimeLimit = 10000;

    // Waits without the lock, so that strings() never waits for it long.
    static DWORD WINAPI takeAll(void* self)
    {
        auto* reader = static_cast<DebugLogReader*>(self);
        while (!reader->stopping) {
            if (WaitForSingleObject(reader->dataReady, 10) == WAIT_OBJECT_0)
                reader->take();
        }
        return 0;
    }

    // The buffer holds the writer's process id, then the string.
    void take()
    {
        std::string text(view + sizeof(DWORD), strnlen(view + sizeof(DWORD), BufferSize - sizeof(DWORD)));
        EnterCriticalSection(&lock);
        taken.push_back(std::move(text));
        LeaveCriticalSection(&lock);
        SetEvent(bufferReady);
    }

    HANDLE bufferReady;
    HANDLE dataReady;
    HANDLE mapping;
    const char* view;
    CRITICAL_SECTION lock;
    std::vector<std::string> taken;
    std::atomic<bool> stopping{false};
    HANDLE taker = nullptr;
};

// Why a port does not start reaches the debug log of the shipped DLL, once.
TEST_F(PluginSessionTest, AStartThatFailsSaysWhyInTheDebugLog)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", UnknownKind));
    }
    DebugLogReader log;
    ASSERT_TRUE(log.ready());
    EXPECT_EQ(init(1), -1);
    EXPECT_EQ(open(), -1);
    EXPECT_EQ(log.strings(), std::vector<std::string>{"port 1 does not start: the stored controller kind 9 is none "
                                                      "of 0 to 6; settings: HKEY_CURRENT_USER\\Software\\Vision "
                                                      "Thing\\PSEmu Pro\\PAD\\padOstrakin\n"});
}

// A stored value of another type than the plugin reads is read as missing
// and reaches the debug log once, with what is used instead, however often
// the host starts the plugin.
TEST_F(PluginSessionTest, AValueOfTheWrongTypeIsToldOnceInTheDebugLog)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.text("P1PadType", "5"));
        ASSERT_TRUE(settings.dword("P1Normal04", UpKey));
    }
    DebugLogReader log;
    ASSERT_TRUE(log.ready());
    ASSERT_EQ(init(1), 0);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(read(1).controllerType, 4);
    call<PlainCall>("PADclose")();
    ASSERT_EQ(open(), 0);
    std::vector<std::string> told;
    for (const std::string& line : log.strings()) {
        if (line.rfind("the stored value", 0) == 0)
            told.push_back(line);
    }
    const std::string settings = "; settings: HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin\n";
    EXPECT_EQ(told, (std::vector<std::string>{
                        "the stored value \"P1PadType\" is a text (REG_SZ) where a 32-bit number (REG_DWORD) "
                        "belongs; the default is used instead" + settings,
                        "the stored value \"P1Normal04\" is a 32-bit number (REG_DWORD) where binary data "
                        "(REG_BINARY) belongs; the default is used instead" + settings}));
}

// A port that binds nothing opens as a controller on which nothing is
// pressed, and says so in the debug log.
TEST_F(PluginSessionTest, OpenWithoutAnyBindingPlaysWithNothingPressed)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", 1));
        ASSERT_TRUE(settings.dword("P2PadType", 1));
    }
    DebugLogReader log;
    ASSERT_TRUE(log.ready());
    ASSERT_EQ(init(1), 0);
    ASSERT_EQ(open(), 0);
    wine::HeldKey up("Up", VK_UP);
    ASSERT_TRUE(up.isPressed());
    for (int port : {1, 2}) {
        const HostRecord record = read(port);
        EXPECT_EQ(record.controllerType, 4);
        EXPECT_EQ(record.buttons, 0xFFFF);
    }
    EXPECT_EQ(log.strings(), std::vector<std::string>{"port 1 opens as a controller that presses nothing: its "
                                                      "settings bind no key, button or axis; settings: "
                                                      "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu "
                                                      "Pro\\PAD\\padOstrakin\n"});
}

// With nothing stored, port 1 plays Wine's keyboard on the keys of the
// keyboard example; port 2, with no game controller in this session,
// presses nothing, and the debug log says why.
TEST_F(PluginSessionTest, WithNothingStoredPort1PlaysTheKeyboard)
{
    DebugLogReader log;
    ASSERT_TRUE(log.ready());
    startBoth();
    {
        wine::HeldKey up("Up", VK_UP);
        ASSERT_TRUE(up.isPressed());
        EXPECT_TRUE(waitFor([] { return read(1).buttons == (0xFFFF & ~(1u << 4)); }));
        EXPECT_EQ(read(2).buttons, 0xFFFF);
    }
    EXPECT_EQ(log.strings(), std::vector<std::string>{"port 2 opens as a controller that presses nothing: no settings "
                                                      "are stored for it and no device was free to map to it; "
                                                      "settings: HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu "
                                                      "Pro\\PAD\\padOstrakin\n"});
    call<PlainCall>("PADclose")();
    call<PlainCall>("PADshutdown")();
}

// The game's own exchange with the DLL: a game enters configuration mode,
// switches the Dualshock to analog mode and locks it there, asks its
// queries, maps both motors, reads and leaves, each answer the SCPH-1200's
// as psx-spx gives it; then it reads the controller with the motors on. A
// port the host did not start is empty for the game, while both read
// functions serve the started one.
TEST_F(PluginSessionTest, GamesExchangeConfiguresTheDualshockAsPsxSpxGivesIt)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", Dualshock));
        ASSERT_TRUE(settings.binary("P1Normal04", binding(WineKeyboard, UpKey)));
    }
    ASSERT_EQ(init(1), 0);
    ASSERT_EQ(open(), 0);
    struct Step {
        std::vector<uint8_t> sent;
        const char* answer;
    };
    const Step configuration[] = {
        {{0x01, 0x42, 0, 0, 0, 0, 0, 0, 0}, "FF 73 5A FF FF 80 80 80 80"},
        {{0x01, 0x45, 0, 0, 0, 0, 0, 0, 0}, "FF 73 FF FF FF FF FF FF FF"},
        {{0x01, 0x43, 0, 0x01, 0, 0, 0, 0, 0}, "FF 73 5A FF FF 80 80 80 80"},
        {{0x01, 0x44, 0, 0x01, 0x03, 0, 0, 0, 0}, "FF F3 5A 00 00 00 00 00 00"},
        {{0x01, 0x45, 0, 0, 0, 0, 0, 0, 0}, "FF F3 5A 01 02 01 02 01 00"},
        {{0x01, 0x46, 0, 0x00, 0, 0, 0, 0, 0}, "FF F3 5A 00 00 01 02 00 0A"},
        {{0x01, 0x46, 0, 0x01, 0, 0, 0, 0, 0}, "FF F3 5A 00 00 01 01 01 14"},
        {{0x01, 0x47, 0, 0, 0, 0, 0, 0, 0}, "FF F3 5A 00 00 02 00 01 00"},
        {{0x01, 0x4C, 0, 0x00, 0, 0, 0, 0, 0}, "FF F3 5A 00 00 00 04 00 00"},
        {{0x01, 0x4C, 0, 0x01, 0, 0, 0, 0, 0}, "FF F3 5A 00 00 00 07 00 00"},
        {{0x01, 0x4D, 0, 0, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}, "FF F3 5A FF FF FF FF FF FF"},
        {{0x01, 0x4D, 0, 0, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}, "FF F3 5A 00 01 FF FF FF FF"},
        {{0x01, 0x42, 0, 0, 0, 0, 0, 0, 0}, "FF F3 5A FF FF 80 80 80 80"},
        {{0x01, 0x43, 0, 0, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}, "FF F3 5A 00 00 00 00 00 00"},
    };
    for (const Step& step : configuration)
        EXPECT_EQ(poll(1, step.sent), step.answer) << "command " << std::hex << int(step.sent[1]);

    wine::HeldKey up("Up", VK_UP);
    ASSERT_TRUE(up.isPressed());
    std::string answers;
    EXPECT_TRUE(wine::waitFor([&] {
        answers = poll(1, {0x01, 0x42, 0, 0x01, 0x80, 0, 0, 0, 0});
        return answers != "FF 73 5A FF FF 80 80 80 80";
    }));
    EXPECT_EQ(answers, "FF 73 5A EF FF 80 80 80 80");
    EXPECT_EQ(poll(2, {0x01, 0x42, 0, 0, 0, 0, 0, 0, 0}), "FF FF FF FF FF FF FF FF FF");
    EXPECT_EQ(poll(2, {0x01, 0x43, 0, 0x01, 0, 0, 0, 0, 0}), "FF FF FF FF FF FF FF FF FF");
    EXPECT_EQ(poll(3, {0x01, 0x42, 0, 0, 0}), "FF FF FF FF FF");
    const HostRecord second = read(2);
    EXPECT_EQ(second.controllerType, 7);
    EXPECT_EQ(second.buttons, 0xFFEF);
    EXPECT_EQ(poll(1, {0x01, 0x45, 0, 0, 0, 0, 0, 0, 0}), "FF 73 FF FF FF FF FF FF FF");
}

// A host that starts both ports, as pcsxr does: each port plays its own
// settings, through the reads and the game's exchange alike.
TEST_F(PluginSessionTest, BothPortsStartedPlayTheirOwnSettings)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", Dualshock));
        ASSERT_TRUE(settings.binary("P1Normal04", binding(WineKeyboard, UpKey)));
        ASSERT_TRUE(settings.dword("P2PadType", DigitalPad));
    }
    startBoth();
    wine::HeldKey up("Up", VK_UP);
    ASSERT_TRUE(up.isPressed());
    const HostRecord first = readPressed(1);
    EXPECT_EQ(first.controllerType, 7);
    EXPECT_EQ(first.buttons, 0xFFEF);
    const HostRecord second = read(2);
    EXPECT_EQ(second.controllerType, 4);
    EXPECT_EQ(second.buttons, 0xFFFF);
    EXPECT_EQ(poll(2, {0x01, 0x42, 0, 0, 0}), "FF 41 5A FF FF");
    EXPECT_EQ(call<PlainCall>("PADclose")(), 0);
}

// PADkeypressed reports each key on the host's window, pressed and then
// released, by its virtual-key code, whether or not anything binds it.
TEST_F(PluginSessionTest, KeysOnTheWindowReachTheHost)
{
    ASSERT_EQ(init(1), 0);
    ASSERT_EQ(open(), 0);
    const auto keypressed = call<PlainCall>("PADkeypressed");
    while (keypressed() != 0) {
    }
    {
        wine::HeldKey escape("Escape", VK_ESCAPE);
        ASSERT_TRUE(escape.isPressed());
        wine::HeldKey f1("F1", VK_F1);
        ASSERT_TRUE(f1.isPressed());
    }
    std::vector<int32_t> keys;
    EXPECT_TRUE(wine::waitFor([&] {
        for (int32_t key = keypressed(); key != 0; key = keypressed())
            keys.push_back(key);
        return keys.size() >= 4;
    }));
    const std::vector<int32_t> expected = {VK_ESCAPE, VK_F1, VK_F1 | 0x40000000, VK_ESCAPE | 0x40000000};
    EXPECT_EQ(keys, expected);
}

// The DLL finds Wine's XInput when a start looks for game controllers and
// keeps it through the rebuilds of the devices (a pause, new settings, the
// second port) and past the last PADshutdown, for as long as the process
// runs: Wine's XInput cannot be freed safely. With no pad in any slot the
// session plays the keyboard as ever. A start with keyboard settings alone
// leaves XInput be. Run in a process of its own (the CTest test
// PluginSessionTest_XInput), since a start of any other check loads XInput
// for good.
TEST_F(PluginSessionTest, XInputIsLoadedWhileThePluginRunsAndNoPadChangesNothing)
{
    // The first slot's pad, which this session has not.
    constexpr GUID FirstSlot = {0x9CA60DEA, 0x7CB0, 0x4D61, {0x8A, 0xDF, 0xFA, 0xED, 0x57, 0xBE, 0x19, 0x00}};
    const auto loaded = [] { return GetModuleHandleA("xinput1_4.dll") != nullptr; };
    for (const bool slotBound : {false, true}) {
        SCOPED_TRACE(slotBound ? "a slot bound" : "keys alone");
        const auto bind = [&](DWORD slotButton) {
            StoredSettings settings;
            ASSERT_TRUE(settings.binary("P1Normal04", binding(WineKeyboard, UpKey)));
            // Port 2 has settings too: a port with nothing stored looks for every device.
            ASSERT_TRUE(settings.dword("P2PadType", 1));
            if (slotBound) {
                ASSERT_TRUE(settings.binary("P1Normal05", binding(FirstSlot, slotButton)));
            }
        };
        bind(0x30);
        EXPECT_FALSE(loaded());
        ASSERT_EQ(init(1), 0);
        EXPECT_EQ(loaded(), slotBound);
        ASSERT_EQ(open(), 0);
        const auto upPlays = [&] {
            HeldKey up("Up", VK_UP);
            ASSERT_TRUE(up.isPressed());
            EXPECT_TRUE(waitFor([] { return read(1).buttons == (0xFFFF & ~(1u << 4)); }));
            ASSERT_TRUE(up.release());
            EXPECT_EQ(loaded(), slotBound);
        };
        upPlays();
        call<PlainCall>("PADclose")();
        ASSERT_EQ(open(), 0);
        upPlays();
        bind(0x31);
        ASSERT_EQ(init(1), 0);
        ASSERT_EQ(open(), 0);
        upPlays();
        ASSERT_EQ(init(2), 0);
        ASSERT_EQ(open(), 0);
        upPlays();
        call<PlainCall>("PADclose")();
        call<PlainCall>("PADshutdown")();
        EXPECT_EQ(loaded(), slotBound);
        call<PlainCall>("PADshutdown")();
        EXPECT_EQ(loaded(), slotBound) << "a shutdown repeated";
    }
}

TEST_F(PluginSessionTest, ShutdownEndsTheControllerAndAFreshStartServesAgain)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.binary("P1Normal04", binding(WineKeyboard, UpKey)));
    }
    ASSERT_EQ(init(1), 0);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(read(1).controllerType, 4);

    call<PlainCall>("PADshutdown")();
    expectNoController();
    call<PlainCall>("PADshutdown")();
    expectNoController();

    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", AnalogPad));
    }
    ASSERT_EQ(init(1), 0);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(read(1).controllerType, 7);
}

// A host that closes and opens again, without a new PADinit, gets the same
// controller back and its input with it.
TEST_F(PluginSessionTest, OpenAfterCloseServesTheSameSettings)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P2PadType", AnalogJoystick));
        ASSERT_TRUE(settings.binary("P2Normal04", binding(WineKeyboard, UpKey)));
    }
    ASSERT_EQ(init(2), 0);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(call<PlainCall>("PADclose")(), 0);
    ASSERT_EQ(open(), 0);

    wine::HeldKey up("Up", VK_UP);
    ASSERT_TRUE(up.isPressed());
    const HostRecord record = readPressed(1);
    EXPECT_EQ(record.controllerType, 5);
    EXPECT_EQ(record.buttons, 0xFFEF);
}

// A pad that is not plugged in: the port plays its other bindings, and the
// debug log names the pad.
TEST_F(PluginSessionTest, BindingOfADeviceThatIsNotThereIsLeftOutOfTheStart)
{
    const GUID absent = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.binary("P1Normal04", binding(WineKeyboard, UpKey)));
        ASSERT_TRUE(settings.binary("P1Normal05", binding(absent, 0x30)));
    }
    DebugLogReader log;
    ASSERT_TRUE(log.ready());
    ASSERT_EQ(init(1), 0);
    ASSERT_EQ(open(), 0);
    wine::HeldKey up("Up", VK_UP);
    ASSERT_TRUE(up.isPressed());
    const HostRecord record = readPressed(1);
    EXPECT_EQ(record.buttons, 0xFFEF);
    EXPECT_EQ(log.strings(), std::vector<std::string>{"port 1 opens without the bindings of a device that is not "
                                                      "attached, {12345678-9ABC-DEF0-0102-030405060708}; settings: "
                                                      "HKEY_CURRENT_USER\\Software\\Vision Thing\\PSEmu Pro\\PAD\\"
                                                      "padOstrakin\n"});
}

// A host that reads on an emulation thread while its window thread starts and
// stops the plugin: every read answers the Dualshock at rest or a port where
// nothing answers.
class EmulationThread {
public:
    EmulationThread() : thread(CreateThread(nullptr, 0, run, this, 0, nullptr)) {}
    ~EmulationThread() { stop(); }
    EmulationThread(const EmulationThread&) = delete;
    EmulationThread& operator=(const EmulationThread&) = delete;

    bool started() const { return thread != nullptr; }
    void stop()
    {
        stopping = true;
        if (thread != nullptr) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        thread = nullptr;
    }

    unsigned long live() const { return lives.load(); }
    unsigned long others() const { return strays.load(); }
    // Lets the reads go on until one more answers the live controller,
    // bounded by reads.
    bool awaitLive() const
    {
        const unsigned long before = live();
        const unsigned long limit = reads.load() + 10000000;
        while (live() == before) {
            if (reads.load() > limit)
                return false;
            Sleep(0);
        }
        return true;
    }

private:
    static DWORD WINAPI run(LPVOID self)
    {
        static_cast<EmulationThread*>(self)->readUntilStopped();
        return 0;
    }

    void readUntilStopped()
    {
        const ReadCall readPorts[] = {readFunction("PADreadPort1"), readFunction("PADreadPort2")};
        for (unsigned long n = 0; !stopping; ++n) {
            HostRecord record;
            std::memset(&record, HostFill, sizeof record);
            readPorts[n % 2](&record);
            ++(isLive(record) ? lives : isEmpty(record) ? empties : strays);
            ++reads;
        }
    }

    static ReadCall readFunction(const char* name)
    {
        return reinterpret_cast<ReadCall>(reinterpret_cast<void*>(GetProcAddress(plugin, name)));
    }

    static bool fieldsAre(const HostRecord& record, uint8_t type, uint16_t buttons, uint8_t sticks, uint8_t motion)
    {
        HostRecord expected;
        std::memset(&expected, HostFill, sizeof expected);
        expected.controllerType = type;
        expected.buttons = buttons;
        expected.rightStickX = expected.rightStickY = expected.leftStickX = expected.leftStickY = sticks;
        expected.mouseMoveX = expected.mouseMoveY = motion;
        return std::memcmp(&record, &expected, sizeof record) == 0;
    }
    static bool isLive(const HostRecord& record) { return fieldsAre(record, 7, 0xFFFF, 0x80, 0x80); }
    static bool isEmpty(const HostRecord& record) { return fieldsAre(record, 4, 0xFFFF, 0xFF, 0xFF); }

    std::atomic<bool> stopping{false};
    std::atomic<unsigned long> reads{0};
    std::atomic<unsigned long> lives{0};
    std::atomic<unsigned long> empties{0};
    std::atomic<unsigned long> strays{0};
    HANDLE thread;
};

TEST_F(PluginSessionTest, ReadsOnAnotherThreadAnswerTheLiveControllerOrNone)
{
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.dword("P1PadType", Dualshock));
        ASSERT_TRUE(settings.binary("P1Normal04", binding(WineKeyboard, UpKey)));
    }
    EmulationThread emulation;
    ASSERT_TRUE(emulation.started());
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(init(1), 0);
        ASSERT_EQ(open(), 0);
        ASSERT_TRUE(emulation.awaitLive());
        EXPECT_EQ(call<PlainCall>("PADclose")(), 0);
        ASSERT_EQ(open(), 0);
        ASSERT_TRUE(emulation.awaitLive());
        call<PlainCall>("PADclose")();
        call<PlainCall>("PADshutdown")();
    }
    emulation.stop();
    EXPECT_EQ(emulation.others(), 0u);
}

}  // namespace

int main(int argc, char** argv)
{
    wine::loadThePluginForEachCheck();
    return wine::runChecks(argc, argv, {&wine::pluginPath}, "PLUGIN.DLL");
}
