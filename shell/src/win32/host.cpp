// The Win32 host, where the builder builds and runs the shell: the event loop with its message
// window and timer thread, the runtime check, the windows of the configuration with their
// webviews from the linked web engine, the asset protocol and the command bridge.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "asset_requests.hpp"
#include "browser_arguments.hpp"
#include "data_folder.hpp"
#include "main_window.hpp"
#include "message_loop.hpp"
#include "platform/fatal.hpp"
#include "shell/asset_protocol.hpp"
#include "shell/builder.hpp"
#include "shell/command_bridge.hpp"
#include "shell/serial_worker.hpp"
#include "shell/window_address.hpp"
#include "timer_thread.hpp"
#include "user_language.hpp"
#include "web_engine.hpp"
#include "webview_runtime.hpp"
#include "window_icon.hpp"

namespace shell {
namespace {

using namespace win32;

constexpr std::string_view kSetupFailure = "Failed to setup app: ";

// Where a webview's answers go. An answer reaches only the document that made the call, and
// none once the webview has gone.
struct AnswerTarget {
    WebView* view = nullptr;
    std::uint64_t document = 0;
};

struct OpenWindow {
    explicit OpenWindow(const WindowSettings& settings) : settings(settings) {}
    const WindowSettings& settings;
    HWND window = nullptr;
    std::unique_ptr<WebView> view;
    std::shared_ptr<AnswerTarget> answers = std::make_shared<AnswerTarget>();
};

struct Host {
    AppContext context;
    std::string initScript;
    MessageLoop loop;
    std::optional<TimerThread> timers;
    platform::Result<std::string> runtime = platform::fail("");
    std::unique_ptr<WebEngine> engine;
    IconHandle icon;
    std::unique_ptr<CommandBridge> bridge;
    // The program's command calls run here, away from the window; it goes before the bridge
    // and the loop that its calls use.
    SerialWorker commandWorker;
    std::vector<std::unique_ptr<OpenWindow>> windows;
    int openWindows = 0;
};

// Set-up stops here: the user sees the failure before the process ends.
[[noreturn]] void fail_setup(const std::string& error) {
    show_error_dialog(error);
    platform::fatal(std::string(kSetupFailure) + error);
}

ScriptSink answer_sink(const std::shared_ptr<AnswerTarget>& target) {
    return [target, document = target->document](const std::string& script) {
        if (target->view != nullptr && target->document == document)
            target->view->execute_script(script);
    };
}

WebViewEvents webview_events(Host& host, OpenWindow& open) {
    WebViewEvents events;
    events.resourceRequested = [&host](const std::string& uri) {
        return answer_asset_request(*host.context.assets, host.context.configuration.security,
                                    request_target(uri), asset_origin());
    };
    events.messageReceived = [&host, &open](const std::string& message, const std::string& source) {
        const CallerInfo caller{open.settings.label, open.settings.label, source};
        host.bridge->on_message(message, caller, answer_sink(open.answers));
    };
    events.documentStarting = [&open] { ++open.answers->document; };
    return events;
}

void attach_webview(OpenWindow& open, std::unique_ptr<WebView> view, const std::string& script) {
    open.view = std::move(view);
    open.answers->view = open.view.get();
    open.view->add_script_before_documents(script);
    RECT client{};
    GetClientRect(open.window, &client);
    open.view->set_bounds(client);
    open.view->navigate(window_address(open.settings.url));
}

void open_window(Host& host, const WindowSettings& settings, const std::string& data_folder) {
    auto& open = *host.windows.emplace_back(std::make_unique<OpenWindow>(settings));
    WindowEvents events;
    events.resized = [&open](const RECT& client) {
        if (open.view)
            open.view->set_bounds(client);
    };
    events.destroyed = [&host, &open] {
        open.answers->view = nullptr;
        open.view.reset();
        if (--host.openWindows == 0)
            MessageLoop::quit(0);
    };
    open.window = create_window(settings, host.icon.get(), std::move(events));
    if (open.window == nullptr)
        fail_setup("the system refused to create the window \"" + settings.label + "\"");
    ++host.openWindows;
    show_window(open.window, settings);

    const WebViewRequest request{
        open.window, settings,
        EngineEnvironment{data_folder, browser_arguments(settings), user_language()},
        asset_origin()};
    host.engine->create_webview(request, webview_events(host, open),
                                [&host, &open](platform::Result<std::unique_ptr<WebView>> created) {
                                    if (!created)
                                        fail_setup(created.error());
                                    attach_webview(open, std::move(created).value(),
                                                   host.initScript);
                                });
}

// The loop's first turn: the windows first, then the assets' preparation.
void on_loop_ready(Host& host) {
    if (!host.runtime)
        fail_setup(host.runtime.error());
    auto data_folder = prepare_data_folder(host.context.configuration.identifier);
    if (!data_folder)
        fail_setup(data_folder.error());
    for (const WindowSettings& settings : host.context.configuration.windowSettings) {
        if (settings.create)
            open_window(host, settings, data_folder.value());
    }
    host.context.assets->prepare_assets();
    if (host.openWindows == 0)
        MessageLoop::quit(0);
}

}  // namespace

std::string Builder::build_and_run(AppContext context) && {
    if (!context.assets)
        return "the application context has no asset provider";
    auto host = std::make_unique<Host>();
    if (!host->loop.ready())
        return "the event loop's message window could not be created";
    MessageLoop& loop = host->loop;
    host->timers.emplace([&loop](TimerThread::Task task) { (void)loop.post(std::move(task)); });
    host->runtime = find_webview_runtime();
    host->engine = make_web_engine();
    host->context = std::move(context);
    host->initScript = std::move(initScript_);
    if (const auto& icon = host->context.defaultWindowIcon)
        host->icon = make_window_icon(*icon);

    SerialWorker& worker = host->commandWorker;
    BridgeThreads threads{
        [&worker](std::function<void()> task) { worker.post(std::move(task)); },
        [&loop](std::function<void()> task) { (void)loop.post(std::move(task)); }};
    host->bridge = std::make_unique<CommandBridge>(std::move(invokeKey_), std::move(invokeHandler_),
                                                   host->context.commandPermissions, asset_origin(),
                                                   std::move(threads));

    Host& running = *host;
    if (!loop.post([&running] { on_loop_ready(running); }))
        return "the event loop could not be started";
    (void)loop.run();
    // The last window has closed. Let a command that is still running end, so that no tool it
    // started outlives the program.
    host->commandWorker.stop();
    std::exit(0);
}

}  // namespace shell
