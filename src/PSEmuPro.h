// The PSEmu Pro controller-plugin interface: the exported functions and the
// host's controller record they fill.
#pragma once

#include "platform.h"

// The host's controller record. The plugin writes only these fields; the host
// owns the record and may make it longer.
struct PadData {
    unsigned char controllerType;
    unsigned char reserved;
    unsigned short buttons;  // active low, in the controller's bit order
    unsigned char rightStickX;
    unsigned char rightStickY;
    unsigned char leftStickX;
    unsigned char leftStickY;
    unsigned char mouseMoveX;  // signed motion for the mouse
    unsigned char mouseMoveY;
};
static_assert(sizeof(PadData) == 10, "the host record's fields end at offset 10");

// Values of PSEgetLibType and PADquery.
constexpr DWORD LibraryTypePad = 8;
constexpr LONG BothPortsSupported = 3;

class PSXPad;

// The read exchange of both read functions: nine positions of the read
// command, packed into the host's record. A null controller reads as a port
// where nothing answers.
LONG readController(PSXPad* controller, PadData* record);

extern "C" {
LONG CALLBACK PADinit(LONG flags);
LONG CALLBACK PADshutdown(void);
LONG CALLBACK PADopen(HWND window);
LONG CALLBACK PADclose(void);
LONG CALLBACK PADconfigure(void);
void CALLBACK PADabout(void);
LONG CALLBACK PADtest(void);
LONG CALLBACK PADquery(void);
LONG CALLBACK PADreadPort1(PadData* pad);
LONG CALLBACK PADreadPort2(PadData* pad);
// The game's exchange byte by byte, for hosts that pass it on: PADstartPoll
// sends the first byte (0x01) to port 1 or 2, each PADpoll the next byte
// to that port; each answers the controller's byte.
unsigned char CALLBACK PADstartPoll(int pad);
unsigned char CALLBACK PADpoll(unsigned char value);
// The next key pressed or released on the host's window, 0 when none.
LONG CALLBACK PADkeypressed(void);
char* CALLBACK PSEgetLibName(void);
DWORD CALLBACK PSEgetLibType(void);
DWORD CALLBACK PSEgetLibVersion(void);
}
