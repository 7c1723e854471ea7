/*
 * Checks three pieces of text made from a pad record: the names of pressed buttons, the one-line
 * description of a record, and the list of bytes outside the plugin's fields that were changed.
 * The describing and stray-write tests build their records with one local helper that starts from
 * freshRecord(), so bytes a test doesn't set keep the host's own fill. The stray-write test
 * depends on that fill as its reference.
 */
#include "PadRecord.h"

#include <gtest/gtest.h>

#include <cstring>

namespace padhost {
namespace {

// rx and ry are stored twice, as stick positions and as signed mouse motion, so one row can feed
// either form of description. Through the int8_t cast 0xF1 becomes -15, 0x80 becomes -128 and 0x07
// stays +7.
PadData record(uint8_t type, uint16_t buttons, uint8_t rx, uint8_t ry, uint8_t lx, uint8_t ly)
{
    PadData data = freshRecord();
    data.controllerType = type;
    data.buttons = buttons;
    data.rightStickX = rx;
    data.rightStickY = ry;
    data.leftStickX = lx;
    data.leftStickY = ly;
    data.mouseMoveX = static_cast<int8_t>(rx);
    data.mouseMoveY = static_cast<int8_t>(ry);
    return data;
}

TEST(PadhostRecordTest, EachButtonBitHasItsNameInTheControllersOrder)
{
    const char* const names[16] = {"SELECT", "L3", "R3", "START", "UP",       "RIGHT",  "DOWN",  "LEFT",
                                   "L2",     "R2", "L1", "R1",    "Triangle", "Circle", "Cross", "Square"};
    // A pressed button is a cleared bit, so the mask is inverted before it is narrowed to 16 bits:
    // bit 0 gives 0xFFFE, which must read SELECT.
    for (int bit = 0; bit < 16; ++bit)
        EXPECT_EQ(pressedButtons(static_cast<uint16_t>(~(1u << bit))), names[bit]) << "bit " << bit;
}

TEST(PadhostRecordTest, ButtonWordIsActiveLow)
{
    EXPECT_EQ(pressedButtons(0xFFFF), "none");
    // 0xBFEF has bits 4 and 14 clear, which are UP and Cross; names come out in ascending bit
    // order.
    EXPECT_EQ(pressedButtons(0xBFEF), "UP Cross");
    EXPECT_EQ(pressedButtons(0x0000),
              "SELECT L3 R3 START UP RIGHT DOWN LEFT L2 R2 L1 R1 Triangle Circle Cross Square");
}

TEST(PadhostRecordTest, DescribesEachKindOfRecord)
{
    struct Case {
        PadData data;
        const char* line;
    };
    // In the mouse rows just bits 10 and 11 have names. F7FF clears bit 11 for the left button,
    // FBFF clears bit 10 for the right, and FCFF clears bits 8 and 9, which must read as none.
    const Case cases[] = {
        {record(4, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF),
         "type 4 (digital pad), buttons FFFF pressed none, right stick FF FF, left stick FF FF"},
        {record(7, 0xFFF7, 0x80, 0x7F, 0x00, 0xFF),
         "type 7 (analog pad), buttons FFF7 pressed START, right stick 80 7F, left stick 00 FF"},
        {record(5, 0xEFFF, 0x80, 0x80, 0x80, 0x80),
         "type 5 (analog joystick), buttons EFFF pressed Triangle, right stick 80 80, left stick 80 80"},
        {record(1, 0xF7FF, 0xF1, 0x07, 0xFF, 0xFF),
         "type 1 (mouse), buttons F7FF pressed Left Button, motion -15 +7"},
        {record(1, 0xFCFF, 0x00, 0x00, 0xFF, 0xFF), "type 1 (mouse), buttons FCFF pressed none, motion +0 +0"},
        {record(1, 0xF0FF, 0x01, 0xFF, 0xFF, 0xFF),
         "type 1 (mouse), buttons F0FF pressed Left Button Right Button, motion +1 -1"},
        {record(1, 0xFBFF, 0x00, 0x00, 0xFF, 0xFF),
         "type 1 (mouse), buttons FBFF pressed Right Button, motion +0 +0"},
        {record(1, 0xFFFF, 0x80, 0x7F, 0xFF, 0xFF), "type 1 (mouse), buttons FFFF pressed none, motion -128 +127"},
        {record(2, 0xFFFF, 0x80, 0x80, 0x80, 0x80),
         "type 2 (neGcon), buttons FFFF pressed none, right stick 80 80, left stick 80 80"},
        {record(9, 0xFFFE, 0x80, 0x80, 0x80, 0x80),
         "type 9 (unknown kind), buttons FFFE pressed SELECT, right stick 80 80, left stick 80 80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.data), c.line);
}

TEST(PadhostRecordTest, StrayWritesNameTheHostsOwnBytesThatChanged)
{
    // Buttons, sticks and type are filled with values unlike the fresh ones, to show that writes
    // to the plugin's own fields are not reported.
    PadData data = record(4, 0x0000, 1, 2, 3, 4);
    EXPECT_EQ(strayWrites(data), "");

    auto* bytes = reinterpret_cast<uint8_t*>(&data);
    bytes[1] = 0;
    bytes[10] = 0;
    // The last byte is reported as 31, so this also fixes the record's size at 32 bytes.
    bytes[sizeof data - 1] = 0;
    EXPECT_EQ(strayWrites(data), "byte 1, byte 10, byte 31");
}

}  // namespace
}  // namespace padhost
