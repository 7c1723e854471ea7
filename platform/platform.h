// The one header through which the plugin sees its platform: the system's own
// headers on Windows, the simulated PC's declarations elsewhere.
#pragma once

#ifdef _WIN32
#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <mmsystem.h>
#include <dinput.h>
#include <conio.h>
#else
#include "sim/win32.h"
#include "sim/dinput.h"
#endif
