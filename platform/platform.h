// The one header through which the plugin sees its platform: the system's own
// headers on Windows, our own declarations (platform/win32) elsewhere.
#pragma once

#ifdef _WIN32
#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <windows.h>
#include <mmsystem.h>
#include <dinput.h>
#include <xinput.h>
#include <conio.h>
#else
#include "win32/win32.h"
#include "win32/dinput.h"
#include "win32/xinput.h"
#endif
