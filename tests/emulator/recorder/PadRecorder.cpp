/* A controller plugin that records how its host calls it: every call, with
   its arguments and what the recorder answered, one line each, in the file
   that PADOSTRAKIN_RECORD names. A call on another thread than the first
   call's says so.

   It answers as a controller that identifies itself with 0x73 (or the hex
   byte PADOSTRAKIN_RECORD_ID gives) and answers 0x5A, then 0xA0 plus the
   position at every later position, so that what the game receives shows
   whether the host passed each answer on as it was. It reads nothing and
   reports no key. */

#include <cstdio>
#include <cstdlib>
#include <pthread.h>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr unsigned Identification = 0x73;
constexpr unsigned Ready = 0x5A;
constexpr unsigned Mark = 0xA0;

unsigned identification()
{
    const char* id = std::getenv("PADOSTRAKIN_RECORD_ID");
    return id != nullptr ? static_cast<unsigned>(std::strtoul(id, nullptr, 16)) & 0xFF : Identification;
}

std::FILE* record;
pthread_t firstThread;
unsigned position;

void line(const char* text)
{
    if (record == nullptr) {
        const char* path = std::getenv("PADOSTRAKIN_RECORD");
        record = std::fopen(path != nullptr ? path : "/dev/null", "w");
        firstThread = pthread_self();
        if (record == nullptr)
            return;
    }
    std::fprintf(record, "%s%s\n", text, pthread_equal(pthread_self(), firstThread) ? "" : " (another thread)");
    std::fflush(record);
}

long answered(const char* call, long answer)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s -> %ld", call, answer);
    line(text);
    return answer;
}

}  // namespace

EXPORT const char* PSEgetLibName() { return "padOstrakin recorder"; }
EXPORT unsigned long PSEgetLibType() { return 8; }
EXPORT unsigned long PSEgetLibVersion() { return 1 << 16; }

EXPORT long PADinit(long flags)
{
    return answered(flags == 1 ? "PADinit 1" : flags == 2 ? "PADinit 2" : "PADinit other", 0);
}
EXPORT long PADshutdown() { return answered("PADshutdown", 0); }
EXPORT long PADopen(unsigned long* display)
{
    return answered(display != nullptr && *display != 0 ? "PADopen display" : "PADopen nothing", 0);
}
EXPORT long PADclose() { return answered("PADclose", 0); }
EXPORT long PADquery() { return answered("PADquery", 3); }
EXPORT long PADconfigure() { return answered("PADconfigure", 0); }
EXPORT void PADabout() { line("PADabout"); }
EXPORT long PADtest() { return answered("PADtest", 0); }
EXPORT long PADreadPort1(unsigned char*) { return answered("PADreadPort1", 0); }
EXPORT long PADreadPort2(unsigned char*) { return answered("PADreadPort2", 0); }
EXPORT long PADkeypressed() { return answered("PADkeypressed", 0); }

EXPORT unsigned char PADstartPoll(int pad)
{
    char text[32];
    position = 0;
    std::snprintf(text, sizeof text, "PADstartPoll %d -> FF", pad);
    line(text);
    return 0xFF;
}

EXPORT unsigned char PADpoll(unsigned char value)
{
    char text[32];
    ++position;
    const unsigned answer = position == 1 ? identification() : position == 2 ? Ready : Mark + position;
    std::snprintf(text, sizeof text, "PADpoll %02X -> %02X", value, answer);
    line(text);
    return static_cast<unsigned char>(answer);
}
