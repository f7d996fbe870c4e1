#pragma once
// The web engine as the Win32 host uses it: the few calls of the WebView2 runtime that the
// shell needs, behind an interface of our own. The program links exactly one engine, which
// defines make_engine().
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "host/asset_protocol.hpp"
#include "platform/result.hpp"
#include "shell/window_settings.hpp"

namespace shell::win32 {

// What the engine's environment is created with.
struct EngineEnvironment {
    std::string dataFolder;  // UTF-8
    std::string browserArguments;
    std::string language;  // a locale name, such as "en-US"
};

// The engine raises these on the UI thread.
struct EngineWebviewEvents {
    // A request for an address under the asset origin; the answer is sent as it is.
    std::function<AssetAnswer(const std::string& uri)> resourceRequested;
    // A text the page posted on the shell's channel: the initialisation script hands its calls
    // to window.chrome.webview.postMessage as strings, and the binding passes on only string
    // messages, whole.
    std::function<void(const std::string& message)> messageReceived;
    // Whether the webview may go to the address as its top-level document, asked before any
    // request is sent; a refused navigation does not start.
    std::function<bool(const std::string& uri)> navigationStarting;
    // The webview shows a new top-level document; what was meant for the old one is void.
    std::function<void()> documentCommitted;
};

class EngineWebview {
  public:
    virtual ~EngineWebview() = default;
    // Runs in every later document before its own scripts.
    virtual void add_script_before_documents(const std::string& script) = 0;
    virtual void navigate(const std::string& uri) = 0;
    // Runs the script in the current document.
    virtual void execute_script(const std::string& script) = 0;
    // The address of the document shown now; empty before the first.
    virtual std::string source() const = 0;
    // The webview fills this part of its window's client area, in physical pixels.
    virtual void set_bounds(const RECT& bounds) = 0;
};

struct EngineWebviewRequest {
    HWND window;
    const WindowSettings& settings;
    EngineEnvironment environment;
    // The page's origin ("http://app.localhost"); requests under it are raised as
    // resourceRequested.
    std::string assetOrigin;
};

using EngineWebviewCreated = std::function<void(platform::Result<std::unique_ptr<EngineWebview>>)>;

class Engine {
  public:
    virtual ~Engine() = default;
    // Creates a webview in the request's window; `created` runs on the UI thread once it is
    // ready, or with the engine's error text.
    virtual void create_webview(const EngineWebviewRequest& request, EngineWebviewEvents events,
                                EngineWebviewCreated created) = 0;
};

std::unique_ptr<Engine> make_engine();

}  // namespace shell::win32
