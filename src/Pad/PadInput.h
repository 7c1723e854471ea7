// What a controller takes from its input source at a poll: button bytes
// active low, sticks 0x80 at rest (the mouse's motion in offset form).
#pragma once

struct PadInput {
    unsigned char buttons1 = 0xFF;
    unsigned char buttons2 = 0xFF;
    unsigned char rightStickX = 0x80;
    unsigned char rightStickY = 0x80;
    unsigned char leftStickX = 0x80;
    unsigned char leftStickY = 0x80;
};
