#include "Debug.h"

#include "SimTest.h"

namespace {

class DebugTest : public SimTest {
protected:
    std::string log() const { return sim::machine().kernel.fileText("debuglog.txt"); }
};

TEST_F(DebugTest, FileOutputWithoutAnOpenFileChangesNothing)
{
    Debug debug(3);
    debug.output("dropped\n");
    debug.openFile();
    debug.closeFile();
    EXPECT_EQ(log(), "");
}

TEST_F(DebugTest, FileReceivesLinesInBatchesOfTen)
{
    Debug debug(3);
    debug.openFile();
    for (int i = 0; i < 9; ++i)
        debug.output(std::to_string(i));
    EXPECT_EQ(log(), "");
    debug.output("9");
    EXPECT_EQ(log(), "0123456789");
    debug.output("a");
    EXPECT_EQ(log(), "0123456789");
}

TEST_F(DebugTest, CloseFileWritesBufferedLinesInOrderAndCloses)
{
    Debug debug(3);
    debug.openFile();
    debug.output("one\n");
    debug.output("two\n");
    debug.output("three\n");
    debug.closeFile();
    EXPECT_EQ(log(), "one\ntwo\nthree\n");
    EXPECT_EQ(machine().kernel.openHandles(), 0u);
    debug.output("after\n");
    EXPECT_EQ(log(), "one\ntwo\nthree\n");
}

TEST_F(DebugTest, DestroyingWithBufferedLinesWritesNothing)
{
    {
        Debug debug(3);
        debug.openFile();
        debug.output("pending\n");
    }
    EXPECT_EQ(log(), "");
}

TEST_F(DebugTest, OpenFileReplacesAnEarlierLog)
{
    Debug first(3);
    first.openFile();
    first.output("old\n");
    first.closeFile();
    Debug second(3);
    second.openFile();
    second.closeFile();
    EXPECT_EQ(log(), "");
}

TEST_F(DebugTest, MessageBoxLevelsShowTitledBoxOwnedByLastWindow)
{
    HWND host = machine().desktop.createWindow("host");
    Debug debug(3);
    debug.setWindow(host);
    for (int level : {0, 4, 7})
        debug.output("boxed", level);
    debug.setWindow(nullptr);
    debug.output("unowned", 5);
    const auto& boxes = machine().desktop.messageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i].owner, host);
        EXPECT_EQ(boxes[i].text, "boxed");
        EXPECT_EQ(boxes[i].caption, "Debug");
        EXPECT_EQ(boxes[i].style, 0x30u);
    }
    EXPECT_EQ(boxes[3].owner, nullptr);
}

TEST_F(DebugTest, NegativeLevelUsesTheObjectsLevel)
{
    Debug fileLevel(3);
    fileLevel.output("to the file", -1);
    EXPECT_TRUE(machine().desktop.messageBoxes().empty());

    Debug boxLevel(4);
    boxLevel.output("to a box", -5);
    EXPECT_EQ(machine().desktop.messageBoxes().size(), 1u);
}

TEST_F(DebugTest, ConsoleLevelsWriteTextWithoutTerminator)
{
    Debug debug(1);
    debug.openConsole();
    EXPECT_TRUE(machine().kernel.consoleAllocated());
    debug.output("first ");
    debug.output(std::string("second"), 2);
    EXPECT_EQ(machine().kernel.consoleText(), "first second");
    debug.closeConsole();
    EXPECT_FALSE(machine().kernel.consoleAllocated());
}

TEST_F(DebugTest, ConsoleOutputBeforeOpenConsoleGoesNowhere)
{
    Debug debug(1);
    debug.output("lost");
    EXPECT_EQ(machine().kernel.consoleText(), "");
}

TEST_F(DebugTest, NullTextCountsAsAnEmptyText)
{
    HWND host = machine().desktop.createWindow("host");
    Debug debug(3);
    debug.setWindow(host);
    debug.openFile();
    debug.openConsole();
    for (int i = 0; i < 9; ++i)
        debug.output("x");
    debug.output(nullptr);
    EXPECT_EQ(log(), "xxxxxxxxx");
    debug.output(nullptr, 1);
    debug.writeConsole(nullptr);
    debug.output("console", 2);
    EXPECT_EQ(machine().kernel.consoleText(), "console");
    debug.output(nullptr, 4);
    ASSERT_EQ(machine().desktop.messageBoxes().size(), 1u);
    EXPECT_EQ(machine().desktop.messageBoxes()[0].text, "");
    EXPECT_EQ(machine().desktop.messageBoxes()[0].caption, "Debug");
    debug.closeConsole();
    debug.closeFile();
}

}  // namespace
