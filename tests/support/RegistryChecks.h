// How the registry answers the calls a save makes to put a value back as it
// was, and those that empty a key, written once for real Windows (run under Wine) and for the simulated
// PC, so that the two are held to the same answers. `keyPath` names a key
// below HKEY_CURRENT_USER that the check may create and fill.
#pragma once

#include "platform.h"

#include <gtest/gtest.h>

#include <string>

namespace registrychecks {

inline void openForWritingAndReading(const char* keyPath, HKEY& writer, HKEY& reader)
{
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &writer, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_READ, nullptr, &reader, nullptr),
              ERROR_SUCCESS);
}

inline void expectDeleteValueAnswers(const char* keyPath)
{
    HKEY writer = nullptr;
    HKEY reader = nullptr;
    ASSERT_NO_FATAL_FAILURE(openForWritingAndReading(keyPath, writer, reader));
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueExA(writer, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(writer, "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValueA(reader, "Value"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(writer, "VALUE"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExA(reader, "Value", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueA(writer, "Value"), ERROR_FILE_NOT_FOUND);

    // An empty value exists: its type and size can be read, and it can be removed.
    DWORD type = REG_NONE;
    DWORD size = 99;
    EXPECT_EQ(RegQueryValueExA(reader, "Empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(RegDeleteValueA(writer, "Empty"), ERROR_SUCCESS);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

inline uint64_t fileTime(const FILETIME& time) { return uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime; }

inline uint64_t systemTime()
{
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    return fileTime(now);
}

// The key's last-write time and value count, as RegQueryInfoKeyA gives them.
inline uint64_t lastWriteTime(HKEY key, DWORD* values = nullptr)
{
    FILETIME written = {};
    EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, values, nullptr, nullptr,
                               nullptr, &written),
              ERROR_SUCCESS);
    return fileTime(written);
}

// Until the system clock has moved on from `time`.
inline void waitForTheClockToPass(uint64_t time)
{
    for (int tries = 0; tries < 1000 && systemTime() <= time; ++tries)
        Sleep(1);
}

// A key's last-write time is the system time of its last change: a write
// of another value moves it, and so do removing a value and making or
// removing a subkey; reading does not, nor does writing a value the data it
// already holds (nothing changes).
inline void expectLastWriteTimeAnswers(const char* keyPath)
{
    HKEY writer = nullptr;
    HKEY reader = nullptr;
    ASSERT_NO_FATAL_FAILURE(openForWritingAndReading(keyPath, writer, reader));

    const DWORD one = 1;
    const DWORD two = 2;
    const uint64_t beforeWrite = systemTime();
    ASSERT_EQ(RegSetValueExA(writer, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
              ERROR_SUCCESS);
    DWORD values = 0;
    const uint64_t written = lastWriteTime(reader, &values);
    EXPECT_GE(written, beforeWrite);
    EXPECT_LE(written, systemTime());
    EXPECT_EQ(values, 1u);

    waitForTheClockToPass(written);
    DWORD data = 0;
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(reader, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(&data), &size), ERROR_SUCCESS);
    EXPECT_EQ(lastWriteTime(reader), written);
    ASSERT_EQ(RegSetValueExA(writer, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
              ERROR_SUCCESS);
    EXPECT_EQ(lastWriteTime(reader), written) << "the same data written again";
    ASSERT_EQ(RegSetValueExA(writer, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), sizeof two),
              ERROR_SUCCESS);
    const uint64_t rewritten = lastWriteTime(reader);
    EXPECT_GT(rewritten, written);

    waitForTheClockToPass(rewritten);
    ASSERT_EQ(RegDeleteValueA(writer, "Value"), ERROR_SUCCESS);
    const uint64_t removed = lastWriteTime(reader, &values);
    EXPECT_GT(removed, rewritten);
    EXPECT_EQ(values, 0u);

    // So do a subkey made and removed.
    waitForTheClockToPass(removed);
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExA(writer, "Sub", 0, nullptr, 0, KEY_WRITE, nullptr, &sub, nullptr), ERROR_SUCCESS);
    RegCloseKey(sub);
    const uint64_t made = lastWriteTime(reader);
    EXPECT_GT(made, removed);
    waitForTheClockToPass(made);
    ASSERT_EQ(RegDeleteKeyA(writer, "Sub"), ERROR_SUCCESS);
    EXPECT_GT(lastWriteTime(reader), made);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

// A key goes only once it has no subkeys, and the handles open on it are
// dead from then on, even once the key is made again.
inline void expectDeleteKeyAnswers(const char* keyPath)
{
    const std::string sub = std::string(keyPath) + "\\Sub";
    HKEY key = nullptr;
    HKEY subKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &subKey, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(subKey);
    const DWORD one = 1;
    ASSERT_EQ(RegSetValueExA(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
              ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, keyPath), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, sub.c_str()), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, keyPath), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, keyPath), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);

    EXPECT_EQ(RegQueryValueExA(key, "Value", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueExA(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteValueA(key, "Value"), ERROR_KEY_DELETED);
    HKEY again = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &again, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryValueExA(again, "Value", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    RegCloseKey(again);
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, keyPath), ERROR_SUCCESS);
}

}  // namespace registrychecks
