// The controller that the read functions drive, shared between the host's
// threads: hosts read on an emulation thread while their window thread
// starts, stops and configures the plugin.
//
// A read sees either the live controller, which then stays alive and
// untouched by the control side until the read ends, or none. Reads take no
// lock and never wait: each counts itself in and out with atomic operations.
// withdraw() takes the controller away from new reads and waits until the
// reads that already hold it are done; only then may the caller change or
// destroy the controller or anything it uses. publish() and withdraw() run
// on one thread at a time.
#pragma once

#include <atomic>

class PSXPad;

class LivePad {
public:
    // One read: holds the live controller (or none) while it lives.
    class Read {
    public:
        explicit Read(LivePad& live) : live(live), held(live.enter()) {}
        ~Read()
        {
            if (held != nullptr)
                live.leave();
        }

        Read(const Read&) = delete;
        Read& operator=(const Read&) = delete;

        PSXPad* pad() const { return held; }

    private:
        LivePad& live;
        PSXPad* held;
    };

    void publish(PSXPad* pad) { live.store(pad); }
    // Returns the controller taken away, or null.
    PSXPad* withdraw();
    PSXPad* current() const { return live.load(); }

private:
    // Counting in comes before looking at the controller, and withdraw()
    // clears the controller before looking at the count (all sequentially
    // consistent): so either withdraw() sees a read counted in and waits for
    // it, or the read sees no controller. Returns the controller held, or
    // null with the read not counted in.
    PSXPad* enter()
    {
        // With no controller there is nothing to hold, and no need to count in.
        if (live.load(std::memory_order_relaxed) == nullptr)
            return nullptr;
        readers.fetch_add(1);
        PSXPad* const pad = live.load();
        if (pad == nullptr)
            leave();
        return pad;
    }
    void leave() { readers.fetch_sub(1, std::memory_order_release); }

    std::atomic<PSXPad*> live{nullptr};
    // Reads between counting themselves in and out.
    std::atomic<unsigned> readers{0};
};
