// An input source whose buttons, sticks and mode-change button a test sets,
// and which records what the controller asked of it.
#pragma once

#include "InertInputSource.h"

#include <array>
#include <vector>

class ScriptedInputSource : public InertInputSource {
public:
    // Active low, as the controllers read them.
    unsigned char buttons1 = 0xFF;
    unsigned char buttons2 = 0xFF;
    unsigned char rightX = 0x80;
    unsigned char rightY = 0x80;
    unsigned char leftX = 0x80;
    unsigned char leftY = 0x80;
    bool modeChange = false;
    // Per stick identifier 17 to 20: whether its byte comes from keys.
    std::array<bool, 4> sticksFromKeys{};
    // Per button identifier 0 to 15: how far it is pressed; -1 as its bit says.
    std::array<int, 16> levels = filledLevels();

    // What the controller did.
    int polls = 0;
    int modeChangeQueries = 0;
    std::vector<int> smallVibrations;
    std::vector<int> largeVibrations;

    // Results of the two capture operations behind PollKeyConfig.
    int buttonCaptureResult = 1;
    int axisCaptureResult = 0;

    // Holds or releases button identifier 0 to 15.
    void press(int identifier) { buttonByte(identifier) &= static_cast<unsigned char>(~bitOf(identifier)); }
    void release(int identifier) { buttonByte(identifier) |= bitOf(identifier); }

    void setSticks(unsigned char rx, unsigned char ry, unsigned char lx, unsigned char ly)
    {
        rightX = rx;
        rightY = ry;
        leftX = lx;
        leftY = ly;
    }

    void clearMotorCalls()
    {
        smallVibrations.clear();
        largeVibrations.clear();
    }

    bool Poll() override
    {
        ++polls;
        return true;
    }

    unsigned char getButtonData1() override { return buttons1; }
    unsigned char getButtonData2() override { return buttons2; }
    unsigned char getRightStickX() override { return rightX; }
    unsigned char getRightStickY() override { return rightY; }
    unsigned char getLeftStickX() override { return leftX; }
    unsigned char getLeftStickY() override { return leftY; }
    bool isModeChange() override
    {
        ++modeChangeQueries;
        return modeChange;
    }
    bool isStickFromKeys(int id) override { return sticksFromKeys[static_cast<size_t>(id - RightStickXId)]; }
    unsigned char getButtonLevel(int id) override
    {
        const int level = levels[static_cast<size_t>(id)];
        return level >= 0 ? static_cast<unsigned char>(level) : PSXDevice::getButtonLevel(id);
    }

    void SmallVibration(unsigned char value) override { smallVibrations.push_back(value); }
    void LargeVibration(unsigned char strength) override { largeVibrations.push_back(strength); }
    using PSXDevice::LargeVibration;
    using PSXDevice::SmallVibration;

    int PollKeyConfigButton(KeyConfig&) override { return buttonCaptureResult; }
    int PollKeyConfigAxis(KeyConfig&) override { return axisCaptureResult; }

private:
    static std::array<int, 16> filledLevels()
    {
        std::array<int, 16> none;
        none.fill(-1);
        return none;
    }
    unsigned char& buttonByte(int identifier) { return identifier < 8 ? buttons1 : buttons2; }
    static unsigned char bitOf(int identifier) { return static_cast<unsigned char>(1u << (identifier % 8)); }
};
