// The virtual pads of the Wine session with game controllers (see
// virtualpad/virtualpad.c), worked as their user would: what each pad holds
// goes into its state file in the session's control panel, named by
// PADOSTRAKIN_VIRTUAL_PADS, the rumble Wine passed on to the Xbox pad is
// read back from its log, and the Xbox pad is pulled out and plugged in
// again by a mark beside them.
#pragma once

#include <windows.h>
#include <xinput.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace wine {

class VirtualPads {
public:
    // The control panel as a Windows path (drive Z: is the root of the file system).
    static std::string panel()
    {
        const char* unixPath = std::getenv("PADOSTRAKIN_VIRTUAL_PADS");
        std::string path = unixPath != nullptr ? std::string("Z:") + unixPath : std::string();
        for (char& c : path) {
            if (c == '/')
                c = '\\';
        }
        return path;
    }
    static bool present() { return !panel().empty(); }

    // The Xbox pad, in XInput's terms: XINPUT_GAMEPAD_* buttons, triggers
    // from 0 to 255, sticks with Y growing upwards.
    static bool holdXbox(WORD buttons, BYTE left = 0, BYTE right = 0, SHORT lx = 0, SHORT ly = 0, SHORT rx = 0,
                         SHORT ry = 0)
    {
        // The pad's own button order, as Linux's driver reports an Xbox 360 pad.
        const WORD order[] = {XINPUT_GAMEPAD_A,
                              XINPUT_GAMEPAD_B,
                              XINPUT_GAMEPAD_X,
                              XINPUT_GAMEPAD_Y,
                              XINPUT_GAMEPAD_LEFT_SHOULDER,
                              XINPUT_GAMEPAD_RIGHT_SHOULDER,
                              XINPUT_GAMEPAD_BACK,
                              XINPUT_GAMEPAD_START,
                              0,
                              XINPUT_GAMEPAD_LEFT_THUMB,
                              XINPUT_GAMEPAD_RIGHT_THUMB};
        unsigned mask = 0;
        for (unsigned i = 0; i < sizeof order / sizeof order[0]; ++i) {
            if (order[i] != 0 && (buttons & order[i]) != 0)
                mask |= 1u << i;
        }
        const unsigned hat = ((buttons & XINPUT_GAMEPAD_DPAD_UP) ? 1 : 0) | ((buttons & XINPUT_GAMEPAD_DPAD_RIGHT) ? 2 : 0) |
                             ((buttons & XINPUT_GAMEPAD_DPAD_DOWN) ? 4 : 0) | ((buttons & XINPUT_GAMEPAD_DPAD_LEFT) ? 8 : 0);
        char line[128];
        std::snprintf(line, sizeof line, "%d %d %d %d %d %d %u %u\n", lx, ~ly, trigger(left), rx, ~ry, trigger(right), mask,
                      hat);
        return write("xbox", line);
    }

    // The other pad: axes X, Y, Z and X rotation from -32768 to 32767, its
    // buttons as a bit mask, its hat pushed towards the given directions.
    static bool holdJoystick(const LONG (&axes)[4], unsigned buttons, bool north, bool east, bool south, bool west)
    {
        const unsigned hat = (north ? 1 : 0) | (east ? 2 : 0) | (south ? 4 : 0) | (west ? 8 : 0);
        char line[128];
        std::snprintf(line, sizeof line, "%ld %ld %ld %ld %u %u\n", static_cast<long>(axes[0]), static_cast<long>(axes[1]),
                      static_cast<long>(axes[2]), static_cast<long>(axes[3]), buttons, hat);
        return write("joystick", line);
    }

    // The motor speeds (low frequency, high frequency) of each rumble Wine
    // passed on to the Xbox pad, oldest first.
    static std::vector<std::pair<unsigned, unsigned>> rumbles()
    {
        std::vector<std::pair<unsigned, unsigned>> result;
        FILE* log = std::fopen(file("xbox.rumble").c_str(), "r");
        if (log == nullptr)
            return result;
        unsigned low = 0;
        unsigned high = 0;
        while (std::fscanf(log, "%u %u", &low, &high) == 2)
            result.emplace_back(low, high);
        std::fclose(log);
        return result;
    }
    static void forgetRumbles() { DeleteFileA(file("xbox.rumble").c_str()); }

    // The Xbox pad pulled out, and plugged in again holding what its state
    // file holds.
    static bool pullXbox()
    {
        FILE* mark = std::fopen(file("xbox.pulled").c_str(), "w");
        return mark != nullptr && std::fclose(mark) == 0;
    }
    static bool plugXbox()
    {
        return DeleteFileA(file("xbox.pulled").c_str()) != FALSE || GetLastError() == ERROR_FILE_NOT_FOUND;
    }
    // Whether XInput serves the Xbox pad, in its first slot. The check keeps
    // its own XInput loaded once asked: Wine's can hang when loaded and freed
    // again while a pad comes or goes.
    static bool xboxServed()
    {
        using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
        static const GetState getState = [] {
            HMODULE xinput = LoadLibraryA("xinput1_4.dll");
            return xinput == nullptr ? nullptr
                                     : reinterpret_cast<GetState>(
                                           reinterpret_cast<void (*)()>(GetProcAddress(xinput, "XInputGetState")));
        }();
        XINPUT_STATE state = {};
        return getState != nullptr && getState(0, &state) == ERROR_SUCCESS;
    }

private:
    static std::string file(const char* name) { return panel() + "\\" + name; }

    // A trigger's axis runs from -32768 released to 32767 pressed, 257 steps a unit.
    static int trigger(BYTE position) { return position * 257 - 32768; }

    // Written beside the state file and renamed over it, so that the pad
    // never reads half a line.
    static bool write(const char* pad, const char* line)
    {
        const std::string target = file((std::string(pad) + ".state").c_str());
        const std::string fresh = target + ".new";
        FILE* out = std::fopen(fresh.c_str(), "w");
        if (out == nullptr)
            return false;
        const bool written = std::fputs(line, out) >= 0;
        return std::fclose(out) == 0 && written &&
               MoveFileExA(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    }
};

}  // namespace wine
