// What the Windows-side check programs that act as an emulator share: the
// plugin DLL loaded once per program and called through its exports, the
// host's controller record, and the plugin's settings in the registry as
// another program (or an earlier run) would have left them. All of it is
// known here from the host interface and the stored format, not from any
// header of the plugin.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace wine {

// The DLL's path, from the command line, and the DLL once loaded.
inline const char* pluginPath = nullptr;
inline HMODULE plugin = nullptr;

constexpr const char* SettingsKey = "Software\\Vision Thing\\PSEmu Pro\\PAD\\padOstrakin";

// Wine's keyboard and mouse, by the instance GUIDs DirectInput reports for them.
constexpr GUID WineKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID WineMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr DWORD UpKey = 0xC8;
constexpr DWORD MouseX = 0;
constexpr DWORD MouseY = 4;

// The stored controller kinds ("P1PadType", "P2PadType").
constexpr DWORD ParallelPort = 0;
constexpr DWORD DigitalPad = 1;
constexpr DWORD Mouse = 2;
constexpr DWORD AnalogJoystick = 3;
constexpr DWORD AnalogPad = 4;
constexpr DWORD Dualshock = 5;

// The host's controller record as the host interface lays it out, longer
// than what the plugin fills.
struct HostRecord {
    uint8_t controllerType;
    uint8_t reserved;
    uint16_t buttons;
    uint8_t rightStickX;
    uint8_t rightStickY;
    uint8_t leftStickX;
    uint8_t leftStickY;
    uint8_t mouseMoveX;
    uint8_t mouseMoveY;
    uint8_t rest[22];
};
static_assert(sizeof(HostRecord) == 32, "host record layout");
constexpr uint8_t HostFill = 0xA5;

using FlagsCall = int32_t(CALLBACK*)(int32_t);
using WindowCall = int32_t(CALLBACK*)(HWND);
using PlainCall = int32_t(CALLBACK*)();
using ReadCall = int32_t(CALLBACK*)(HostRecord*);
using StartPollCall = uint8_t(CALLBACK*)(int);
using PollCall = uint8_t(CALLBACK*)(uint8_t);

template <typename Function> Function call(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(plugin, name)));
}

// One read through PADreadPort1 or PADreadPort2 into a record the host filled.
inline HostRecord read(int port)
{
    HostRecord record;
    std::memset(&record, HostFill, sizeof record);
    const int32_t result = call<ReadCall>(port == 1 ? "PADreadPort1" : "PADreadPort2")(&record);
    EXPECT_EQ(result, 0);
    return record;
}

// One exchange of the game's own bytes with port 1 or 2 (its first byte
// the address, 0x01), as hosts that pass it on drive it: PADstartPoll, then
// PADpoll for each later byte. The answers as hex text, "FF 73 5A ...".
inline std::string poll(int port, const std::vector<uint8_t>& sent)
{
    std::string answers;
    for (size_t i = 0; i < sent.size(); ++i) {
        const uint8_t answer =
            i == 0 ? call<StartPollCall>("PADstartPoll")(port) : call<PollCall>("PADpoll")(sent[i]);
        char digits[4];
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", answer);
        answers += digits;
    }
    return answers;
}

// The plugin, loaded afresh for each check as by a host that loads its
// plugins for each game: a port's controller lives as long as the library
// while its kind stays, and no check sees what an earlier one left in it.
class PluginLibrary : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { plugin = LoadLibraryA(pluginPath); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (plugin != nullptr)
            FreeLibrary(plugin);
        plugin = nullptr;
    }
};

inline void loadThePluginForEachCheck() { ::testing::UnitTest::GetInstance()->listeners().Append(new PluginLibrary); }

// The bytes that the process's heaps have handed out and not taken back:
// what a load of the plugin keeps shows as their growth.
inline size_t heapInUse()
{
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    size_t busy = 0;
    for (DWORD n = 0; n < count && n < 64; ++n) {
        PROCESS_HEAP_ENTRY entry = {};
        HeapLock(heaps[n]);
        while (HeapWalk(heaps[n], &entry)) {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0)
                busy += entry.cbData;
        }
        HeapUnlock(heaps[n]);
    }
    return busy;
}

// One 28-byte binding record as the plugin stores it.
inline std::vector<BYTE> binding(const GUID& device, DWORD dwOfs, LONG dwInfo = 0)
{
    const DWORD kind = 0x44492020;
    std::vector<BYTE> bytes(28);
    std::memcpy(&bytes[0], &kind, 4);
    std::memcpy(&bytes[4], &device, 16);
    std::memcpy(&bytes[20], &dwOfs, 4);
    std::memcpy(&bytes[24], &dwInfo, 4);
    return bytes;
}

// The effects of one force-feedback device as the plugin stores them: the
// device, then the effect kinds of the small and the large motor.
inline std::vector<BYTE> effectRecord(const GUID& device, const GUID& smallMotor, const GUID& largeMotor)
{
    std::vector<BYTE> bytes(48);
    std::memcpy(&bytes[0], &device, 16);
    std::memcpy(&bytes[16], &smallMotor, 16);
    std::memcpy(&bytes[32], &largeMotor, 16);
    return bytes;
}

// The plugin's registry key, written as another program would have left it.
class StoredSettings {
public:
    StoredSettings()
    {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            key = nullptr;
    }
    ~StoredSettings()
    {
        if (key != nullptr)
            RegCloseKey(key);
    }
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    bool dword(const std::string& name, DWORD value)
    {
        return key != nullptr && RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                                sizeof value) == ERROR_SUCCESS;
    }
    bool binary(const std::string& name, const std::vector<BYTE>& bytes)
    {
        return key != nullptr && RegSetValueExA(key, name.c_str(), 0, REG_BINARY, bytes.data(),
                                                static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
    }

    bool text(const std::string& name, const std::string& text)
    {
        return key != nullptr &&
               RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
    }

    static void erase() { RegDeleteTreeA(HKEY_CURRENT_USER, SettingsKey); }

private:
    HKEY key = nullptr;
};

struct StoredValue {
    DWORD type;
    std::vector<BYTE> data;
    bool operator==(const StoredValue& other) const { return type == other.type && data == other.data; }
};

inline void PrintTo(const StoredValue& value, std::ostream* out)
{
    *out << "type " << value.type << ":";
    for (BYTE byte : value.data) {
        char digits[4];
        std::snprintf(digits, sizeof digits, " %02X", byte);
        *out << digits;
    }
}

// Every value of the plugin's key, read back through the registry calls;
// empty when there is no key.
inline std::map<std::string, StoredValue> storedValues()
{
    std::map<std::string, StoredValue> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof name;
        DWORD type = REG_NONE;
        std::vector<BYTE> data(16384);
        DWORD size = static_cast<DWORD>(data.size());
        const LONG result = RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data.data(), &size);
        if (result != ERROR_SUCCESS) {
            EXPECT_EQ(result, ERROR_NO_MORE_ITEMS) << "value " << index;
            break;
        }
        data.resize(size);
        values[std::string(name, nameLength)] = StoredValue{type, data};
    }
    RegCloseKey(key);
    return values;
}

}  // namespace wine
