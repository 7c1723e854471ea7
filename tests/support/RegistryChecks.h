// How the registry answers the calls a save makes to put a value back as it
// was, and those that empty a key, written once for real Windows (run under Wine) and for the simulated
// PC, so that the two are held to the same answers. `keyPath` names a key
// below HKEY_CURRENT_USER that the check may create and fill.
#pragma once

#include "platform.h"

#include <gtest/gtest.h>

#include <string>

namespace registrychecks {

inline void expectDeleteValueAnswers(const char* keyPath)
{
    HKEY writer = nullptr;
    HKEY reader = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &writer, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_READ, nullptr, &reader, nullptr),
              ERROR_SUCCESS);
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
