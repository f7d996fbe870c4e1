#pragma once
#include <string>

#include "shell/window_settings.hpp"

namespace shell::win32 {

// The engine's browser arguments for a window: its own, else the shell's default; media play
// without a user gesture in every webview the shell makes; then the window's proxy, if any.
std::string browser_arguments(const WindowSettings& settings);

}  // namespace shell::win32
