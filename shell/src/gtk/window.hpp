#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "shell/command_bridge.hpp"
#include "shell/image.hpp"
#include "shell/window_settings.hpp"

namespace shell::gtk {

struct WebviewSetup {
    WebKitWebContext* context;
    const std::string& initScript;
    CommandBridge& bridge;
    std::optional<Image> defaultIcon;
};

// Makes a top-level window from its record, with one webview that loads the window's page.
// The window is shown when the record says `visible`.
GtkWidget* create_window(const WindowSettings& settings, const WebviewSetup& setup);

}  // namespace shell::gtk
