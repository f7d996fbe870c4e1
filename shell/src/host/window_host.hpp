#pragma once
// What a window host gives the shell core. The host owns the event loop, the windows and the web
// engine; the core (shell/host_core.hpp) decides which windows to make, answers each webview's
// asset requests and command calls, and ends the run. Nothing here names a toolkit or an engine.
//
// A host implements, per webview, a `WebviewEngine`, and once a `WindowHost`. Its engine binding
// calls the webview's `WebviewCore` for every event that the core handles: each request of the
// asset scheme, each text message on the shell's channel, each top-level navigation before it
// starts (refused unless the core allows it), each new top-level document, the window's close.
// Answers reach only the document that made the call, counted by those commits, so an engine
// must not bring a document back from a back/forward cache: the host turns such a cache off.
// Everything runs on the UI thread, except `WindowHost::post_to_ui_thread`, which any
// thread may call.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/image.hpp"
#include "shell/window_settings.hpp"

namespace shell {

class WebviewCore;

// One webview's engine, as the core uses it.
class WebviewEngine {
  public:
    virtual ~WebviewEngine() = default;

    // Runs the script in the webview's current top-level document, its result unused. Does
    // nothing once the webview has gone.
    virtual void evaluate_script(const std::string& script) = 0;
    // The address of the document the webview shows now; empty before the first one.
    virtual std::string current_url() = 0;
};

// A window to make: one webview in it.
struct WindowRequest {
    const WindowSettings& settings;
    // Where the webview goes first.
    std::string pageAddress;
    // Runs at the start of every top-level document, before the page's own scripts.
    const std::string& initScript;
    const std::optional<Image>& defaultIcon;
    // The core's side of the webview. The host attaches its engine to it before the webview
    // loads anything, and calls it for the webview's events from then on.
    std::shared_ptr<WebviewCore> webview;
};

class WindowHost {
  public:
    virtual ~WindowHost() = default;

    // The origin of the pages that the host's engine serves from the asset scheme
    // (shell/asset_protocol.hpp): the page's address, its requests and its calls are under it.
    [[nodiscard]] virtual std::string page_origin() const = 0;

    // Runs the event loop until `quit_loop`, calling `first_turn` once when the loop is ready.
    virtual void run_loop(std::function<void()> first_turn) = 0;
    // Ends the loop once the current turn is over.
    virtual void quit_loop() = 0;
    // Makes the window of the request from its settings, shown when they say `visible`.
    virtual void create_window(const WindowRequest& request) = 0;
    // Runs the task on the UI thread on a later turn of the loop; tasks run in the order
    // given; a task still waiting when the loop has ended never runs. Any thread may call it.
    virtual void post_to_ui_thread(std::function<void()> task) = 0;
};

}  // namespace shell
