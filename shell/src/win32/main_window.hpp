#pragma once
// A top-level window made from its record. Sizes in the record are logical pixels: the window
// scales them by its monitor's DPI, and again when it moves to a monitor of another DPI.
#include <windows.h>

#include <functional>

#include "shell/window_settings.hpp"

namespace shell::win32 {

struct WindowEvents {
    // The client area has a new size, in physical pixels.
    std::function<void(const RECT& client)> resized;
    // The window is gone; the last call for it.
    std::function<void()> destroyed;
};

// Made hidden; show_window() shows it as the record says. The icon, when given, must outlive
// the window. Null when the system refuses the window.
HWND create_window(const WindowSettings& settings, HICON icon, WindowEvents events);

// Shows the window as its record says: maximized, full screen, focused or not; not at all when
// the record says it is not `visible`.
void show_window(HWND window, const WindowSettings& settings);

}  // namespace shell::win32
