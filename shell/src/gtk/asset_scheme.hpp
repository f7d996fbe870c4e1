#pragma once
#include <webkit2/webkit2.h>

namespace shell::gtk {

// Serves the asset scheme in this web context: each request is answered by the core's side of
// the webview that made it (see bind_webview).
void register_asset_scheme(WebKitWebContext* context);

}  // namespace shell::gtk
