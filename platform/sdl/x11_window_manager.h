#pragma once
// Whether a window manager runs on an X display, for the SDL window and for
// the tests' private X servers. Include it last: Xlib's macros (None, Bool,
// Status...) would break the headers after it.
#include <X11/Xlib.h>

// Whether an EWMH window manager runs on `display`: only such a one makes a
// window full screen when asked.
bool X11WindowManagerRuns(Display* display);
