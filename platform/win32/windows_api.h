#pragma once

// <windows.h> for the Win32 sources only: never included by a header that portable code sees.
// The API's ANSI/wide switch macros would rename the platform's own members of the same names
// (DriverEvents::PostMessage, TApplication::MessageBox, TextService::DrawText ...): the wide
// functions are called by their W names, so the switches go.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#undef AddForm
#undef DrawText
#undef FindResource
#undef FindWindow
#undef LoadBitmap
#undef MessageBox
#undef PostMessage
#undef TextOut
