#pragma once
// Whether a WebView2 runtime is installed, as its loader library answers.
#include <string>

#include "platform/result.hpp"

namespace shell::win32 {

// The error text when no runtime is found, shown in the dialog and in the set-up failure.
inline constexpr char kMissingRuntimeText[] =
    "Could not find the webview runtime, make sure it is installed";

// The version of an available runtime. The loader is taken from the executable's folder or
// the system folder only, never from the current folder or PATH.
platform::Result<std::string> find_webview_runtime();

// The error dialog, owned by no window; returns once the user has closed it.
void show_error_dialog(const std::string& text);

}  // namespace shell::win32
