// An object that the host's threads share: the controller a read drives, or
// the keyboard whose keys the host asks for. Hosts read on an emulation
// thread while their window thread starts, stops and configures the plugin.
//
// A reader sees either the live object, which then stays alive and untouched
// by the control side until the reader is done, or none. Readers take no lock
// and never wait: each counts itself in and out with atomic operations.
// withdraw() takes the object away from new readers and waits until the ones
// that already hold it are done; only then may the caller change or destroy
// the object or anything it uses. publish() and withdraw() run on one thread
// at a time.
#pragma once

#include <atomic>
#include <thread>

template <class Object> class Live {
public:
    // One reader: holds the live object (or none) while it lives.
    class Read {
    public:
        explicit Read(Live& live) : live(live), held(live.enter()) {}
        ~Read()
        {
            if (held != nullptr)
                live.leave();
        }

        Read(const Read&) = delete;
        Read& operator=(const Read&) = delete;

        Object* object() const { return held; }

    private:
        Live& live;
        Object* held;
    };

    void publish(Object* object) { live.store(object); }
    // Returns the object taken away, or null.
    Object* withdraw()
    {
        Object* withdrawn = live.exchange(nullptr);
        // A reader lasts microseconds; the ones still counted in finish soon.
        while (readers.load() != 0)
            std::this_thread::yield();
        return withdrawn;
    }
    Object* current() const { return live.load(); }

private:
    // Counting in comes before looking at the object, and withdraw() clears
    // the object before looking at the count (all sequentially consistent):
    // so either withdraw() sees a reader counted in and waits for it, or the
    // reader sees no object. Returns the object held, or null with the reader
    // not counted in.
    Object* enter()
    {
        // With no object there is nothing to hold, and no need to count in.
        if (live.load(std::memory_order_relaxed) == nullptr)
            return nullptr;
        readers.fetch_add(1);
        Object* const object = live.load();
        if (object == nullptr)
            leave();
        return object;
    }
    void leave() { readers.fetch_sub(1, std::memory_order_release); }

    std::atomic<Object*> live{nullptr};
    // Readers between counting themselves in and out.
    std::atomic<unsigned> readers{0};
};

class PSXPad;
// The controller that a host read function drives.
using LivePad = Live<PSXPad>;
