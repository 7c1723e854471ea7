/* Game controllers for a Wine session on a machine that has none: preloaded
 * into Wine's processes, this library waits inside the winedevice.exe whose
 * HID bus driver has started SDL, and attaches SDL virtual joysticks there,
 * which Wine then reports to Windows programs as real pads.
 *
 * The directory in $PADOSTRAKIN_VIRTUAL_PADS is the pads' control panel:
 *
 *   xbox.state, joystick.state   what the pad's user holds: the axes, the
 *                                buttons as a bit mask and the hats (SDL's
 *                                bits: 1 up, 2 right, 4 down, 8 left), as
 *                                numbers on one line ending in a newline;
 *                                replaced whole (written beside and renamed
 *                                into place). Read once the pads are
 *                                attached, and every 2 ms after that
 *   xbox.rumble                  one line "low high" for each rumble Wine
 *                                asked of the Xbox pad
 *   xbox.pulled, joystick.pulled while the file exists, the pad is pulled
 *                                out; once it is removed, the pad is
 *                                plugged in again, holding its state file
 *   ready                        written once both pads are attached
 *
 * Everything else of the process is left alone: outside that winedevice.exe
 * the library does nothing. */
#define _GNU_SOURCE
#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define STATE_FIELDS_MAX 64
#define SDL_WAIT_SECONDS 60

/* The SDL calls made here, looked up in the library Wine loaded. */
static struct {
    Uint32 (*WasInit)(Uint32);
    int (*JoystickAttachVirtualEx)(const SDL_VirtualJoystickDesc*);
    SDL_Joystick* (*JoystickOpen)(int);
    void (*JoystickClose)(SDL_Joystick*);
    int (*JoystickDetachVirtual)(int);
    int (*NumJoysticks)(void);
    SDL_JoystickID (*JoystickInstanceID)(SDL_Joystick*);
    SDL_JoystickID (*JoystickGetDeviceInstanceID)(int);
    int (*JoystickSetVirtualAxis)(SDL_Joystick*, int, Sint16);
    int (*JoystickSetVirtualButton)(SDL_Joystick*, int, Uint8);
    int (*JoystickSetVirtualHat)(SDL_Joystick*, int, Uint8);
} sdl;

struct pad {
    const char* name;
    SDL_VirtualJoystickDesc desc;
    SDL_Joystick* joystick;
    char state[256];
};

static char control_dir[512];

static void control_path(char* path, size_t size, const char* pad, const char* what)
{
    snprintf(path, size, "%s/%s%s%s", control_dir, pad, *what ? "." : "", what);
}

static int SDLCALL rumble(void* userdata, Uint16 low, Uint16 high)
{
    char path[600];
    control_path(path, sizeof path, ((struct pad*)userdata)->name, "rumble");
    FILE* log = fopen(path, "a");
    if (log) {
        fprintf(log, "%u %u\n", (unsigned)low, (unsigned)high);
        fclose(log);
    }
    return 0;
}

static void sleep_ms(long ms)
{
    struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&wait, NULL);
}

/* Applies the pad's state file when it holds a state other than the last. */
static void apply_state(struct pad* pad)
{
    char path[600], line[sizeof pad->state];
    control_path(path, sizeof path, pad->name, "state");
    FILE* file = fopen(path, "r");
    if (!file)
        return;
    const int complete = fgets(line, sizeof line, file) && strchr(line, '\n');
    fclose(file);
    if (!complete || strcmp(line, pad->state) == 0)
        return;

    long fields[STATE_FIELDS_MAX];
    int count = 0;
    char* cursor = line;
    while (count < STATE_FIELDS_MAX) {
        char* end;
        const long value = strtol(cursor, &end, 0);
        if (end == cursor)
            break;
        fields[count++] = value;
        cursor = end;
    }
    const SDL_VirtualJoystickDesc* desc = &pad->desc;
    if (count != desc->naxes + 1 + desc->nhats)
        return;
    for (int axis = 0; axis < desc->naxes; ++axis)
        sdl.JoystickSetVirtualAxis(pad->joystick, axis, (Sint16)fields[axis]);
    for (int button = 0; button < desc->nbuttons; ++button)
        sdl.JoystickSetVirtualButton(pad->joystick, button, (fields[desc->naxes] >> button) & 1);
    for (int hat = 0; hat < desc->nhats; ++hat)
        sdl.JoystickSetVirtualHat(pad->joystick, hat, (Uint8)fields[desc->naxes + 1 + hat]);
    strcpy(pad->state, line);
}

static int attach(struct pad* pad)
{
    pad->desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad->desc.userdata = pad;
    const int index = sdl.JoystickAttachVirtualEx(&pad->desc);
    if (index < 0)
        return 0;
    pad->joystick = sdl.JoystickOpen(index);
    return pad->joystick != NULL;
}

/* Pulls the pad out or plugs it in again as its control file says. */
static void follow_plug(struct pad* pad)
{
    char path[600];
    control_path(path, sizeof path, pad->name, "pulled");
    const int pulled = access(path, F_OK) == 0;
    if (pulled && pad->joystick) {
        const SDL_JoystickID id = sdl.JoystickInstanceID(pad->joystick);
        sdl.JoystickClose(pad->joystick);
        pad->joystick = NULL;
        for (int index = 0; index < sdl.NumJoysticks(); ++index) {
            if (sdl.JoystickGetDeviceInstanceID(index) == id) {
                sdl.JoystickDetachVirtual(index);
                break;
            }
        }
    } else if (!pulled && !pad->joystick && attach(pad)) {
        pad->state[0] = '\0';
    }
}

static struct pad pads[] = {
    /* An Xbox 360 pad, laid out as Linux's driver reports one: axes left X,
     * left Y (down positive), left trigger, right X, right Y, right trigger
     * (each trigger -32768 released to 32767 pressed); buttons A, B, X, Y,
     * left and right shoulder, Back, Start, Guide, left and right stick; the
     * D-pad as the hat. */
    {"xbox",
     {.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER, .naxes = 6, .nbuttons = 11, .nhats = 1, .vendor_id = 0x045E,
      .product_id = 0x028E, .name = "Xbox 360 Controller", .Rumble = rumble},
     NULL,
     ""},
    /* A pad that is not Xbox-class: axes X, Y, Z and X rotation, twelve
     * buttons and a hat, as they are. */
    {"joystick",
     {.type = SDL_JOYSTICK_TYPE_UNKNOWN, .naxes = 4, .nbuttons = 12, .nhats = 1, .vendor_id = 0x1209,
      .product_id = 0x5057, .name = "Ostrakin Test Pad"},
     NULL,
     ""},
};

static void* run(void* unused)
{
    (void)unused;
    void* library = NULL;
    for (int tick = 0; tick < SDL_WAIT_SECONDS * 100 && !library; ++tick) {
        library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            sleep_ms(10);
    }
    if (!library)
        return NULL;
    sdl.WasInit = dlsym(library, "SDL_WasInit");
    sdl.JoystickAttachVirtualEx = dlsym(library, "SDL_JoystickAttachVirtualEx");
    sdl.JoystickOpen = dlsym(library, "SDL_JoystickOpen");
    sdl.JoystickClose = dlsym(library, "SDL_JoystickClose");
    sdl.JoystickDetachVirtual = dlsym(library, "SDL_JoystickDetachVirtual");
    sdl.NumJoysticks = dlsym(library, "SDL_NumJoysticks");
    sdl.JoystickInstanceID = dlsym(library, "SDL_JoystickInstanceID");
    sdl.JoystickGetDeviceInstanceID = dlsym(library, "SDL_JoystickGetDeviceInstanceID");
    sdl.JoystickSetVirtualAxis = dlsym(library, "SDL_JoystickSetVirtualAxis");
    sdl.JoystickSetVirtualButton = dlsym(library, "SDL_JoystickSetVirtualButton");
    sdl.JoystickSetVirtualHat = dlsym(library, "SDL_JoystickSetVirtualHat");
    if (!sdl.WasInit || !sdl.JoystickAttachVirtualEx || !sdl.JoystickOpen || !sdl.JoystickClose ||
        !sdl.JoystickDetachVirtual || !sdl.NumJoysticks || !sdl.JoystickInstanceID ||
        !sdl.JoystickGetDeviceInstanceID || !sdl.JoystickSetVirtualAxis || !sdl.JoystickSetVirtualButton ||
        !sdl.JoystickSetVirtualHat)
        return NULL;
    while (!(sdl.WasInit(SDL_INIT_JOYSTICK) & SDL_INIT_JOYSTICK))
        sleep_ms(10);

    for (size_t i = 0; i < sizeof pads / sizeof pads[0]; ++i) {
        if (!attach(&pads[i]))
            return NULL;
        apply_state(&pads[i]);
    }
    char ready[600];
    control_path(ready, sizeof ready, "ready", "");
    FILE* marker = fopen(ready, "w");
    if (marker)
        fclose(marker);
    for (;;) {
        for (size_t i = 0; i < sizeof pads / sizeof pads[0]; ++i) {
            follow_plug(&pads[i]);
            if (pads[i].joystick)
                apply_state(&pads[i]);
        }
        sleep_ms(2);
    }
    return NULL;
}

static int in_winedevice(void)
{
    char command[4096];
    FILE* file = fopen("/proc/self/cmdline", "r");
    if (!file)
        return 0;
    const size_t size = fread(command, 1, sizeof command - 1, file);
    fclose(file);
    for (size_t i = 0; i < size; ++i) {
        if (command[i] == '\0')
            command[i] = ' ';
    }
    command[size] = '\0';
    return strstr(command, "winedevice.exe") != NULL;
}

__attribute__((constructor)) static void start(void)
{
    const char* dir = getenv("PADOSTRAKIN_VIRTUAL_PADS");
    if (!dir || !*dir || strlen(dir) >= sizeof control_dir || !in_winedevice())
        return;
    strcpy(control_dir, dir);
    pthread_t thread;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_create(&thread, &attributes, run, NULL);
    pthread_attr_destroy(&attributes);
}
