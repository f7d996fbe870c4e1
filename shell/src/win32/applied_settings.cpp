#include "host/applied_settings.hpp"

#include <algorithm>
#include <iterator>

namespace shell {
namespace {

// In the settings' key order: the core reads the first three, win32/main_window.cpp and the
// engine's arguments (win32/browser_arguments.cpp) the others.
constexpr std::string_view kApplied[] = {
    "label",       "create",      "url",         "center",
    "x",           "y",           "width",       "height",
    "minWidth",    "minHeight",   "maxWidth",    "maxHeight",
    "resizable",   "maximizable", "minimizable", "closable",
    "title",       "fullscreen",  "focus",       "focusable",
    "maximized",   "visible",     "decorations", "alwaysOnBottom",
    "alwaysOnTop", "skipTaskbar", "theme",       "additionalBrowserArgs",
    "proxyUrl",
};

}  // namespace

bool host_applies_window_setting(std::string_view key) {
    return std::find(std::begin(kApplied), std::end(kApplied), key) != std::end(kApplied);
}

}  // namespace shell
