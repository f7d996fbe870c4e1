#pragma once
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/window_host.hpp"

namespace shell::gtk {

// Makes a top-level window from the request's settings, with one webview in the web context
// that is bound to the request's webview core and loads the request's page. The window is
// shown when the settings say `visible`; the core hears when it is destroyed.
GtkWidget* create_window(const WindowRequest& request, WebKitWebContext* context);

}  // namespace shell::gtk
