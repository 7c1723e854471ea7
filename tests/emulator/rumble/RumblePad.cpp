// Preloaded into the emulator, it gives the process a game controller that
// records the rumble asked of it: once SDL's joystick subsystem is started
// there (the plugin starts it to find its game controllers), an SDL virtual
// game controller is attached, whose rumble requests go to the file that
// PADOSTRAKIN_RUMBLE names, one line each: "rumble LOW HIGH", the two
// motors' strengths (0 to 65535).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

// The pad's make: its GUID, and so its bindings (data/rumble.reg), follow
// from it. SDL makes a virtual pad's GUID of the bus 0x00FF, a CRC of the
// name, the vendor, the product and 'v': {DF9200FF-1209-0000-5050-000000007601}.
constexpr Uint16 Vendor = 0x1209;
constexpr Uint16 Product = 0x5050;
constexpr const char* Name = "padOstrakin rumble pad";

int rumble(void*, Uint16 low, Uint16 high)
{
    static std::FILE* record = [] {
        const char* path = std::getenv("PADOSTRAKIN_RUMBLE");
        return std::fopen(path != nullptr ? path : "/dev/null", "w");
    }();
    if (record != nullptr) {
        std::fprintf(record, "rumble %u %u\n", unsigned(low), unsigned(high));
        std::fflush(record);
    }
    return 0;
}

void attachOnce()
{
    static bool attached = false;
    if (attached || SDL_WasInit(SDL_INIT_JOYSTICK) == 0)
        return;
    attached = true;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = 6;
    desc.nbuttons = 15;
    desc.vendor_id = Vendor;
    desc.product_id = Product;
    desc.name = Name;
    desc.Rumble = rumble;
    if (SDL_JoystickAttachVirtualEx(&desc) < 0)
        std::fprintf(stderr, "rumble pad: %s\n", SDL_GetError());
}

template <typename Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags)
{
    static const auto real = next<int (*)(Uint32)>("SDL_InitSubSystem");
    const int result = real(flags);
    if (result == 0)
        attachOnce();
    return result;
}

extern "C" int SDL_Init(Uint32 flags)
{
    static const auto real = next<int (*)(Uint32)>("SDL_Init");
    const int result = real(flags);
    if (result == 0)
        attachOnce();
    return result;
}
