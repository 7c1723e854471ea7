// The Linux backend's hand-over from the thread that takes the X server's
// events in to the reads (platform/linux/x11feed.*): every change in the
// server's order while an event buffer wants it, the state for the rest,
// motion and the focus's loss at their places, and one writer beside one
// reader with no lock (checked under ThreadSanitizer in the tsan preset).
#include "x11feed.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using linuxhost::InputFeed;

namespace {

// What a read hands on, as text: "+30" a key down, "-30" up, "b0+" a
// button, "m3,0" motion, "lost" the focus.
class Reads final : public InputFeed::Receiver {
public:
    void keyChanged(BYTE scanCode, bool down) override
    {
        seen.push_back((down ? "+" : "-") + std::to_string(scanCode));
        keys[scanCode] = down;
        if (keyRoom > 0)
            --keyRoom;
        if (writerAfterAKey) {
            writerAfterAKey();
            writerAfterAKey = nullptr;
        }
    }
    void buttonChanged(unsigned button, bool down) override
    {
        seen.push_back("b" + std::to_string(button) + (down ? "+" : "-"));
        if (buttonRoom > 0)
            --buttonRoom;
    }
    void mouseMoved(LONG dx, LONG dy) override { seen.push_back("m" + std::to_string(dx) + "," + std::to_string(dy)); }
    void focusLost() override { seen.push_back("lost"); }
    size_t keyEventsWanted() override { return keyRoom; }
    size_t buttonEventsWanted() override { return buttonRoom; }

    std::vector<std::string> taken(InputFeed& feed)
    {
        seen.clear();
        feed.handTo(*this);
        return seen;
    }

    size_t keyRoom = 100;
    size_t buttonRoom = 100;
    std::array<bool, 256> keys{};
    // What the writer does, once, while a read is between the changes it
    // hands on and the state.
    std::function<void()> writerAfterAKey;

private:
    std::vector<std::string> seen;
};

using Seen = std::vector<std::string>;

TEST(InputFeed, ChangesComeInTheServersOrderWhileABufferWantsThem)
{
    InputFeed feed;
    Reads reads;
    feed.setKey(30, true);
    feed.setKey(31, true);
    feed.setKey(30, false);
    feed.setKey(30, true);
    feed.setButton(1, true);
    EXPECT_EQ(reads.taken(feed), (Seen{"+30", "+31", "-30", "+30", "b1+"}));
    EXPECT_EQ(reads.taken(feed), Seen{}) << "each change comes once";
}

// Whatever no buffer keeps, a state read sees only as it stands.
TEST(InputFeed, PastWhatTheBuffersWantOnlyTheStateCounts)
{
    InputFeed feed;
    Reads reads;
    reads.keyRoom = 2;
    for (const BYTE key : {30, 31, 32})
        feed.setKey(key, true);
    for (const BYTE key : {30, 31, 32})
        feed.setKey(key, false);
    feed.setKey(33, true);
    EXPECT_EQ(reads.taken(feed), (Seen{"+30", "+31", "-30", "-31", "+33"}));

    reads.keyRoom = 0;
    feed.setKey(33, false);
    feed.setKey(33, true);
    feed.setKey(34, true);
    EXPECT_EQ(reads.taken(feed), (Seen{"+34"}));
}

// The ring holds 256 changes; the state tells the reads the rest.
TEST(InputFeed, AFullRingLosesNothingOfTheState)
{
    InputFeed feed;
    Reads reads;
    reads.keyRoom = 1000;
    for (int change = 0; change < 301; ++change)
        feed.setKey(30, change % 2 == 0);
    const Seen seen = reads.taken(feed);
    EXPECT_EQ(seen.size(), 257u);
    EXPECT_EQ(seen.back(), "+30");
    EXPECT_TRUE(reads.keys[30]);
    feed.setKey(30, false);
    EXPECT_EQ(reads.taken(feed), (Seen{"-30"})) << "the ring takes changes again once read";
}

TEST(InputFeed, MotionBeforeAButtonOrTheFocusLeavingGoesFirst)
{
    InputFeed feed;
    Reads reads;
    feed.setFocus(true);
    feed.move(3, 0);
    feed.setButton(0, true);
    feed.move(2, -1);
    feed.setKey(30, true);
    feed.setFocus(false);
    feed.move(1, 1);
    EXPECT_EQ(reads.taken(feed), (Seen{"m3,0", "b0+", "+30", "m2,-1", "lost", "m1,1"}));
    EXPECT_FALSE(feed.focused());
    feed.setFocus(true);
    EXPECT_TRUE(feed.focused());
    EXPECT_EQ(reads.taken(feed), Seen{}) << "the focus coming back tells nothing";
}

// The state a read takes may be newer than the changes that come after
// the ones it handed on: those come at the next read without taking the
// mouse back to where it was when they came.
TEST(InputFeed, ChangesThatCameDuringAReadNeverTakeTheMotionBack)
{
    InputFeed feed;
    Reads reads;
    feed.setFocus(true);
    feed.setKey(30, true);
    reads.writerAfterAKey = [&] {
        feed.move(3, 0);
        feed.setButton(0, true);
        feed.move(2, 0);
        feed.setFocus(false);
    };
    EXPECT_EQ(reads.taken(feed), (Seen{"+30", "m5,0", "lost", "b0+"}));
    EXPECT_EQ(reads.taken(feed), Seen{}) << "nothing comes twice";
}

TEST(InputFeed, WithNoBufferTheFocusLeavingStillCountsOnce)
{
    InputFeed feed;
    Reads reads;
    reads.keyRoom = reads.buttonRoom = 0;
    feed.setFocus(true);
    feed.setKey(30, true);
    feed.setFocus(false);
    feed.setFocus(true);
    feed.setFocus(false);
    EXPECT_EQ(reads.taken(feed), (Seen{"lost", "+30"}));
}

// One thread presses and lets go and moves the mouse while another reads:
// each key's changes alternate, the mouse never moves back, and the reads
// end where the writer ended.
TEST(InputFeed, AWriterAndAReaderNeedNoLock)
{
    InputFeed feed;
    Reads reads;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int change = 0; change < 20000; ++change) {
            feed.setKey(static_cast<BYTE>(30 + change % 8), (change / 8) % 2 == 0);
            feed.move(1, 0);
            feed.setButton(0, change % 3 == 0);
        }
        feed.setKey(30, true);
        done = true;
    });
    std::array<bool, 256> down{};
    bool alternates = true;
    bool forward = true;
    long moved = 0;
    const auto read = [&] {
        reads.keyRoom = reads.buttonRoom = 50;
        for (const std::string& change : reads.taken(feed)) {
            if (change[0] == 'm') {
                const long dx = std::stol(change.substr(1));
                forward = forward && dx > 0;
                moved += dx;
            }
            if (change[0] != '+' && change[0] != '-')
                continue;
            const int key = std::stoi(change.substr(1));
            alternates = alternates && down[key] != (change[0] == '+');
            down[key] = change[0] == '+';
        }
    };
    while (!done)
        read();
    writer.join();
    read();
    EXPECT_TRUE(alternates);
    EXPECT_TRUE(forward);
    EXPECT_EQ(moved, 20000);
    EXPECT_TRUE(down[30]);
    for (int key = 31; key < 38; ++key)
        EXPECT_FALSE(down[key]) << key;
}

}  // namespace
