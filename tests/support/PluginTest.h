// Fixture: the plugin loaded into a host process on a simulated PC, with the
// emulator's window in front and settings planted in the plugin's registry
// key beforehand, as the configuration dialog would have stored them.
#pragma once

#include "Config/ConfigPSEmuPro.h"
#include "DirectInputTest.h"
#include "PadExchange.h"
#include "OstrakinManager.h"
#include "PSEmuPro.h"
#include "Plugin.h"
#include "StoredRecords.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// The host's record with the host's own bytes after the plugin's fields.
struct HostRecord {
    PadData pad;
    unsigned char hostArea[22];
};
static_assert(sizeof(HostRecord) == 32, "HostRecord has no padding");

// What the host puts into every byte before a read.
constexpr unsigned char HostFill = 0xA5;

// Buttons of the record's button field, which holds a bit clear while its
// button is pressed.
constexpr unsigned short StartBit = 1u << 3;
constexpr unsigned short UpBit = 1u << 4;
constexpr unsigned short L2Bit = 1u << 8;
constexpr unsigned short R2Bit = 1u << 9;
constexpr unsigned short CircleBit = 1u << 13;
constexpr unsigned short CrossBit = 1u << 14;

// The buttons pressed in a record, each as a set bit.
inline unsigned short pressed(const HostRecord& record) { return static_cast<unsigned short>(~record.pad.buttons); }

class PluginTest : public DirectInputTest {
protected:
    void SetUp() override { attach(); }
    void TearDown() override { detach(); }

    void attach()
    {
        ASSERT_EQ(DllMain(module, DLL_PROCESS_ATTACH, nullptr), TRUE);
        attached = true;
    }
    void detach()
    {
        if (attached)
            DllMain(module, DLL_PROCESS_DETACH, nullptr);
        attached = false;
    }

    OstrakinManager& manager() { return *ostrakinManager; }

    // Both ports started and stopped with one library, as pcsxr does:
    // PADinit(1), PADinit(2), PADopen twice with the same window; PADclose
    // twice, then PADshutdown twice.
    void startBoth(HWND on)
    {
        ASSERT_EQ(PADinit(1), 0);
        ASSERT_EQ(PADinit(2), 0);
        ASSERT_EQ(PADopen(on), 0);
        ASSERT_EQ(PADopen(on), 0);
    }
    void startBoth() { startBoth(window); }
    // One port started, as by a host with one player: PADinit with the
    // port's flag (1 for port 0), then PADopen.
    void startPort(int port)
    {
        ASSERT_EQ(PADinit(port + 1), 0);
        ASSERT_EQ(PADopen(window), 0);
    }
    static void stopBoth()
    {
        EXPECT_EQ(PADclose(), 0);
        EXPECT_EQ(PADclose(), 0);
        EXPECT_EQ(PADshutdown(), 0);
        EXPECT_EQ(PADshutdown(), 0);
    }

    // --- stored settings; port 0 is "P1", port 1 "P2"; a controller's values
    // may also be named by their prefix, "P1B" for slot B of port 1 ---
    static std::string prefixOf(int port) { return port == 0 ? "P1" : "P2"; }
    static std::string valueName(int port, const std::string& name) { return prefixOf(port) + name; }
    void storeDword(const std::string& name, DWORD value) { machine().registry.setDword(Key, name, value); }
    void storePadType(int port, PSX::PadType type) { storePadType(prefixOf(port), type); }
    void storePadType(const std::string& prefix, PSX::PadType type) { storeDword(prefix + "PadType", DWORD(type)); }
    // Adds one binding of test device n, or of the device `guid`, to
    // identifier id of the set.
    void storeBinding(int port, PadConfigType set, int id, unsigned n, DWORD dwOfs, LONG dwInfo = 0)
    {
        storeBinding(prefixOf(port), set, id, model::testGuid(n), dwOfs, dwInfo);
    }
    void storeBinding(int port, PadConfigType set, int id, const GUID& guid, DWORD dwOfs, LONG dwInfo = 0)
    {
        storeBinding(prefixOf(port), set, id, guid, dwOfs, dwInfo);
    }
    void storeBinding(const std::string& prefix, PadConfigType set, int id, unsigned n, DWORD dwOfs, LONG dwInfo = 0)
    {
        storeBinding(prefix, set, id, model::testGuid(n), dwOfs, dwInfo);
    }
    void storeBinding(const std::string& prefix, PadConfigType set, int id, const GUID& guid, DWORD dwOfs,
                      LONG dwInfo = 0)
    {
        char name[16];
        std::snprintf(name, sizeof name, "%s%02d", set == PadConfigType::Mouse ? "Mouse" : "Normal", id);
        appendBinary(prefix + name, keyRecord(guid, dwOfs, dwInfo));
    }
    void storeEffects(int port, unsigned n, const GUID& small, const GUID& large)
    {
        storeEffects(prefixOf(port), model::testGuid(n), small, large);
    }
    void storeEffects(int port, const GUID& guid, const GUID& small, const GUID& large)
    {
        storeEffects(prefixOf(port), guid, small, large);
    }
    void storeEffects(const std::string& prefix, const GUID& guid, const GUID& small, const GUID& large)
    {
        appendBinary(prefix + "DIFFB", effectRecord(guid, small, large));
    }

    // --- the host's reads ---
    using ReadFunction = LONG(CALLBACK*)(PadData*);
    static HostRecord freshRecord()
    {
        HostRecord record;
        std::memset(&record, HostFill, sizeof record);
        return record;
    }
    static HostRecord read(ReadFunction readPort = PADreadPort1)
    {
        HostRecord record = freshRecord();
        EXPECT_EQ(readPort(&record.pad), 0);
        return record;
    }
    // One exchange of the game's own bytes with host port 1 or 2, as hosts
    // that pass it on drive it: PADstartPoll for the first byte (0x01),
    // PADpoll for each later one. The answers as hex text.
    static std::string poll(int port, const std::string& sent)
    {
        const Bytes bytesSent = bytes(sent);
        Bytes answers;
        for (size_t i = 0; i < bytesSent.size(); ++i)
            answers.push_back(i == 0 ? PADstartPoll(port) : PADpoll(bytesSent[i]));
        return hex(answers);
    }
    // Whether the device's live effect of that kind plays.
    static bool effectPlaying(const model::Device& device, const GUID& type)
    {
        for (const auto& effect : device.effects()) {
            if (!effect->released && effect->type == type)
                return effect->playing();
        }
        return false;
    }
    // Reads with the mode-change request held, then released.
    static void pressAndRelease(model::Device& device, DWORD button)
    {
        device.press(button);
        read();
        device.release(button);
        read();
    }

    static constexpr const char* Key = ConfigPSEmuPro::RegistryKey;
    HINSTANCE module = machine().kernel.loadModule("padOstrakin", model::pluginResources);

private:
    void appendBinary(const std::string& name, const std::vector<BYTE>& record)
    {
        const model::Registry::Value* stored = machine().registry.value(Key, name);
        std::vector<BYTE> data = stored != nullptr ? stored->data : std::vector<BYTE>();
        machine().registry.setBinary(Key, name, data + record);
    }

    bool attached = false;
};

using FieldBytes = std::vector<unsigned char>;

// The four stick fields, then the two motion fields.
inline FieldBytes sticks(const HostRecord& record)
{
    return {record.pad.rightStickX, record.pad.rightStickY, record.pad.leftStickX, record.pad.leftStickY};
}
inline FieldBytes sticksAndMotion(const HostRecord& record)
{
    FieldBytes fields = sticks(record);
    fields.push_back(record.pad.mouseMoveX);
    fields.push_back(record.pad.mouseMoveY);
    return fields;
}

// Every plugin field as a port where nothing answers: each answer byte 0xFF.
inline void expectNothingAnswers(const HostRecord& record)
{
    EXPECT_EQ(record.pad.controllerType, 4);
    EXPECT_EQ(record.pad.buttons, 0xFFFF);
    EXPECT_EQ(sticksAndMotion(record), FieldBytes(6, 0xFF));
}
