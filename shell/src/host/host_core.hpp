#pragma once
// What every window host does alike, written once: the run of the shell (the windows that the
// settings ask for, the page files' preparation, the command worker and bridge, the exit) and
// the core's side of each webview (asset requests, channel messages and their answers).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/command_bridge.hpp"
#include "host/asset_protocol.hpp"
#include "host/serial_worker.hpp"
#include "host/window_host.hpp"
#include "shell/app_context.hpp"
#include "shell/invoke.hpp"

namespace shell {

class HostCore;

// The core's side of one webview. The host's engine binding calls it on the UI thread.
class WebviewCore : public std::enable_shared_from_this<WebviewCore> {
  public:
    WebviewCore(HostCore& core, std::string window_label, std::string webview_label);

    // The engine that answers reach. Until it is attached, answers are dropped.
    void attach(std::unique_ptr<WebviewEngine> engine);

    // A request of the asset scheme, by its whole address ("app://localhost/index.html?x").
    [[nodiscard]] AssetAnswer answer_asset_request(std::string_view url) const;
    // A text message that the page posted on the shell's channel: a command call, answered
    // through the engine on the UI thread, in the document that made it if it still shows.
    void on_message(std::string_view text);
    // Whether the webview may go to the address as its top-level document, asked before any
    // request is sent: only pages of the asset origin may be shown, so that no other page gets
    // the invoke key.
    [[nodiscard]] bool allows_navigation(std::string_view url) const;
    // The webview has committed a new top-level document; answers to the one before it are
    // dropped.
    void on_document_committed();
    // The window holding the webview has closed; the first call counts.
    void on_window_closed();

    const std::string& window_label() const { return windowLabel_; }
    const std::string& webview_label() const { return webviewLabel_; }

  private:
    HostCore& core_;
    std::string windowLabel_;
    std::string webviewLabel_;
    std::unique_ptr<WebviewEngine> engine_;
    std::uint64_t document_ = 0;
    bool closed_ = false;
};

// One run of the shell on a host.
class HostCore {
  public:
    // `host` must outlive the core. The handler's calls run on the core's command worker.
    HostCore(WindowHost& host, AppContext context, std::string invoke_key, std::string init_script,
             InvokeHandler handler);
    HostCore(const HostCore&) = delete;
    HostCore& operator=(const HostCore&) = delete;

    // Runs the host's loop. On its first turn: every window whose settings say `create`, then
    // the page files' `prepare_assets`. After the last window has closed, the loop ends, a
    // command still running finishes, those not started are dropped, and the exit code (0) is
    // returned.
    [[nodiscard]] int run();

    const AppContext& context() const { return context_; }

  private:
    friend class WebviewCore;

    void on_first_turn();
    void on_window_closed();

    WindowHost& host_;
    AppContext context_;
    std::string initScript_;
    const std::string pageOrigin_;
    // The program's command calls run here, away from the window.
    SerialWorker commandWorker_;
    CommandBridge bridge_;
    int openWindows_ = 0;
};

}  // namespace shell
