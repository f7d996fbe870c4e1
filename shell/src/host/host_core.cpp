/*
 * Drives one run of the shell on a window host: HostCore opens the configured windows on the
 * loop's first turn, counts them, ends the loop when the count returns to zero and then stops the
 * command worker. Each WebviewCore serves one webview. It cuts an asset address down to its target
 * and answers it from the core's assets, security settings and page origin. It passes channel
 * messages to the bridge with a sink for the answer, and that sink keeps a weak reference and the
 * document count from the time of the call, so an answer runs only in that document.
 */
#include "host/host_core.hpp"

#include <utility>

#include "host/window_address.hpp"
#include "url/page_origin.hpp"

namespace shell {
namespace {

// "app://localhost/a/b?c#d" or "http://app.localhost/a/b?c#d" → "/a/b?c#d"
std::string request_target(std::string_view url) {
    auto authority = url.find("://");
    if (authority == std::string_view::npos)
        return "/";
    auto path = url.find('/', authority + 3);
    if (path == std::string_view::npos)
        return "/";
    return std::string(url.substr(path));
}

}  // namespace

WebviewCore::WebviewCore(HostCore& core, std::string window_label, std::string webview_label)
    : core_(core), windowLabel_(std::move(window_label)), webviewLabel_(std::move(webview_label)) {}

void WebviewCore::attach(std::unique_ptr<WebviewEngine> engine) {
    engine_ = std::move(engine);
}

AssetAnswer WebviewCore::answer_asset_request(std::string_view url) const {
    return shell::answer_asset_request(*core_.context_.assets,
                                       core_.context_.configuration.security, request_target(url),
                                       core_.pageOrigin_);
}

void WebviewCore::on_message(std::string_view text) {
    // Empty while no engine is attached, so the caller then carries no address.
    std::string url = engine_ ? engine_->current_url() : std::string();
    CallerInfo caller{windowLabel_, webviewLabel_, url};
    // Answers run on the UI thread, possibly after the webview has gone or moved on to
    // another document: they reach only the document that made the call.
    std::weak_ptr<WebviewCore> target = weak_from_this();
    std::uint64_t document = document_;
    ScriptSink answer = [target, document](const std::string& script) {
        std::shared_ptr<WebviewCore> webview = target.lock();
        // Dropped when the webview is gone, has committed another document since the call, or has
        // no engine.
        if (!webview || webview->document_ != document || !webview->engine_)
            return;
        webview->engine_->evaluate_script(script);
    };
    core_.bridge_.on_message(text, caller, answer);
}

bool WebviewCore::allows_navigation(std::string_view url) const {
    return is_local_page(url, core_.pageOrigin_);
}

void WebviewCore::on_document_committed() {
    ++document_;
}

void WebviewCore::on_window_closed() {
    // Guards openWindows_, which must drop only once for each window.
    if (closed_)
        return;
    closed_ = true;
    core_.on_window_closed();
}

// Members are built in declaration order, so pageOrigin_ and commandWorker_ exist before bridge_
// takes them; the first poster sends work to the command worker, the second back to the UI thread.
HostCore::HostCore(WindowHost& host, AppContext context, std::string invoke_key,
                   std::string init_script, InvokeHandler handler)
    : host_(host),
      context_(std::move(context)),
      initScript_(std::move(init_script)),
      pageOrigin_(host.page_origin()),
      bridge_(
          std::move(invoke_key), std::move(handler), context_.commandPermissions, pageOrigin_,
          BridgeThreads{
              [this](std::function<void()> task) { commandWorker_.post(std::move(task)); },
              [&host](std::function<void()> task) { host.post_to_ui_thread(std::move(task)); }}) {}

int HostCore::run() {
    host_.run_loop([this] { on_first_turn(); });
    // The last window has closed. A command that is still running ends first, so that no tool
    // it started outlives the program.
    commandWorker_.stop();
    return 0;
}

void HostCore::on_first_turn() {
    for (const WindowSettings& settings : context_.configuration.windowSettings) {
        if (!settings.create)
            continue;
        ++openWindows_;
        auto webview = std::make_shared<WebviewCore>(*this, settings.label, settings.label);
        host_.create_window(WindowRequest{settings, window_address(settings.url, pageOrigin_),
                                          initScript_, context_.defaultWindowIcon,
                                          std::move(webview)});
    }
    context_.assets->prepare_assets();
    // With no window to create, the loop ends after this turn.
    if (openWindows_ == 0)
        host_.quit_loop();
}

void HostCore::on_window_closed() {
    if (--openWindows_ == 0)
        host_.quit_loop();
}

}  // namespace shell
