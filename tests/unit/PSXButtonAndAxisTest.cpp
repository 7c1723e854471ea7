#include "PSXButtonAndAxis.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PSXButtonAndAxisTest, NewTableHasNoBinding)
{
    PSXButtonAndAxis table;
    EXPECT_FALSE(table.hasButtonAndAxisKeyData());
    table.addButtonAndAxisKeyData(20, 0, 0);
    EXPECT_TRUE(table.hasButtonAndAxisKeyData());
}

TEST(PSXButtonAndAxisTest, EqualBindingIsKeptOnceHalvesAndWholeAxisAreDistinct)
{
    PSXButtonAndAxis table;
    table.addButtonAndAxisKeyData(3, 0x30, 0);
    table.addButtonAndAxisKeyData(3, PSX::KeyData{0x30, 0});
    EXPECT_EQ(table.ButtonAndAxisSize(3), 1u);

    table.addButtonAndAxisKeyData(5, 4, 1);
    table.addButtonAndAxisKeyData(5, 4, -1);
    table.addButtonAndAxisKeyData(5, 4, 0);
    ASSERT_EQ(table.ButtonAndAxisSize(5), 3u);
    EXPECT_EQ(table.getButtonAndAxisInfo(5, 0), 1);
    EXPECT_EQ(table.getButtonAndAxisInfo(5, 1), -1);
    EXPECT_EQ(table.getButtonAndAxisOffset(5, 2), 4u);
}

TEST(PSXButtonAndAxisTest, SameObjectOnSeveralIdentifiersIsCopiedToEach)
{
    PSXButtonAndAxis table;
    table.addButtonAndAxisKeyData(0, 0x1E, 0);
    table.addButtonAndAxisKeyData(16, 0x1E, 0);
    EXPECT_EQ(table.ButtonAndAxisSize(0), 1u);
    EXPECT_EQ(table.ButtonAndAxisSize(16), 1u);
    EXPECT_NE(table.getButtonAndAxisKeyData(0, 0), table.getButtonAndAxisKeyData(16, 0));
}

TEST(PSXButtonAndAxisTest, OutOfRangeQueriesGiveNeutralAnswersAndChangeNothing)
{
    PSXButtonAndAxis table;
    table.addButtonAndAxisKeyData(29, 1, 1);
    EXPECT_FALSE(table.hasButtonAndAxisKeyData());
    table.addButtonAndAxisKeyData(2, 7, 1);
    EXPECT_EQ(table.ButtonAndAxisSize(29), 0u);
    EXPECT_EQ(table.ButtonAndAxisSize(1000), 0u);
    EXPECT_EQ(table.getButtonAndAxisKeyData(2, 1), nullptr);
    EXPECT_EQ(table.getButtonAndAxisOffset(2, 1), 0u);
    EXPECT_EQ(table.getButtonAndAxisInfo(29, 0), 0);
    ASSERT_NE(table.getButtonAndAxisKeyData(2, 0), nullptr);
    EXPECT_EQ(*table.getButtonAndAxisKeyData(2, 0), (PSX::KeyData{7, 1}));
}

TEST(PSXButtonAndAxisTest, NormalListShowsLeftStickFirstAndConvertsToAnswerOrder)
{
    const int expected[PSX::NormalListSize] = {4, 5,  6,  7,  12, 13, 14, 15, 10, 11, 8,  9,  1,  2, 0,
                                               3, 19, 20, 17, 18, 16, 25, 26, 27, 28, 21, 22, 23, 24};
    int count = 0;
    const char* const* texts = PSX::buttonAndAxisList(PadConfigType::Normal, count);
    ASSERT_EQ(count, 29);
    for (int position = 0; position < count; ++position) {
        const int id = PSX::buttonAndAxisId(PadConfigType::Normal, position);
        EXPECT_EQ(id, expected[position]) << position;
        EXPECT_STREQ(texts[position], PSX::ButtonAndAxisName[id]) << position;
    }
    EXPECT_STREQ(texts[16], "LeftStick X");
    EXPECT_STREQ(texts[21], "LeftStick Left");
    EXPECT_EQ(stickKeyId(LeftStickXId, false), 25);
    EXPECT_EQ(stickKeyId(RightStickYId, true), 24);
    EXPECT_EQ(PSX::buttonAndAxisId(PadConfigType::Normal, 29), -1);
    EXPECT_EQ(PSX::buttonAndAxisId(PadConfigType::Normal, -1), -1);
}

TEST(PSXButtonAndAxisTest, MouseListFollowsTheNormalTexts)
{
    int count = 0;
    const char* const* texts = PSX::buttonAndAxisList(PadConfigType::Mouse, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(texts, PSX::ButtonAndAxisText + 29);
    const char* const names[] = {"Left Button", "Right Button", "X Axis", "Y Axis"};
    const int ids[] = {11, 10, 17, 18};
    for (int position = 0; position < count; ++position) {
        EXPECT_STREQ(texts[position], names[position]);
        EXPECT_EQ(PSX::buttonAndAxisId(PadConfigType::Mouse, position), ids[position]);
    }
    EXPECT_EQ(PSX::buttonAndAxisId(PadConfigType::Mouse, 4), -1);
    EXPECT_EQ(PSX::buttonAndAxisId(static_cast<PadConfigType>(2), 0), -1);
}

TEST(PSXButtonAndAxisTest, ControllerKindsAreNamedInPadTypeOrder)
{
    EXPECT_STREQ(PSX::PadTypeName[PSX::PSXLPT], "PSXLPT");
    EXPECT_STREQ(PSX::PadTypeName[PSX::Mouse], "Mouse");
    EXPECT_STREQ(PSX::PadTypeName[PSX::Dualshock], "Dualshock");
    EXPECT_STREQ(PSX::PadTypeName[PSX::NeGcon], "NeGcon");
    EXPECT_STREQ(PSX::ButtonAndAxisName[6], "BOTTOM");
}

}  // namespace
