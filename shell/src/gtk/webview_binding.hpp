#pragma once
#include <webkit2/webkit2.h>

#include <memory>

#include "host/host_core.hpp"

namespace shell::gtk {

// Binds a webview to the core's side of it: attaches an engine over the webview, and hands the
// core each message of the shell's channel, each navigation before it starts (refused unless the
// core allows it) and each new top-level document. Call it before the
// webview loads anything. The webview keeps the core's side for as long as it lives.
void bind_webview(WebKitWebView* webview, WebKitUserContentManager* content,
                  std::shared_ptr<WebviewCore> core);

// The core's side of a bound webview, or null.
WebviewCore* bound_webview_core(WebKitWebView* webview);

}  // namespace shell::gtk
