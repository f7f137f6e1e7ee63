// The entry point of libqrtdisplay.so, which the host loads by name when it
// runs with a display.
#pragma once

#include "platform/runtime/forms/display_observer.h"

namespace display {

// extern "C" rt::DisplayObserver* QrtOpenDisplay(char* message, int size):
// connects to the display, installs itself as the runtime's display observer
// and returns it; nullptr with the reason in `message` when there is no
// display to connect to.
inline constexpr const char* kLibraryName = "libqrtdisplay.so";
inline constexpr const char* kOpenSymbol = "QrtOpenDisplay";
using OpenFn = rt::DisplayObserver* (*)(char* message, int size);
// extern "C" void QrtCloseDisplay(): closes the windows and the connection
// to the display (the runtime has no observer any more).
inline constexpr const char* kCloseSymbol = "QrtCloseDisplay";
using CloseFn = void (*)();

}  // namespace display
