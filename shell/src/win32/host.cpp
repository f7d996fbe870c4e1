// The Win32 host, where the builder builds and runs the shell: the event loop with its message
// window and timer thread, the runtime check, and Win32 windows with webviews of the linked web
// engine under the portable core.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bridge/page_scripts.hpp"
#include "host/host_core.hpp"
#include "platform/fatal.hpp"
#include "shell/builder.hpp"
#include "win32/browser_arguments.hpp"
#include "win32/data_folder.hpp"
#include "win32/engine.hpp"
#include "win32/main_window.hpp"
#include "win32/message_loop.hpp"
#include "win32/timer_thread.hpp"
#include "win32/user_language.hpp"
#include "win32/webview_runtime.hpp"
#include "win32/window_icon.hpp"

namespace shell {
namespace {

using namespace win32;

constexpr std::string_view kSetupFailure = "Failed to setup app: ";

// Set-up stops here: the user sees the failure before the process ends.
[[noreturn]] void fail_setup(const std::string& error) {
    show_error_dialog(error);
    platform::fatal(std::string(kSetupFailure) + error);
}

// One window and its webview. It lives as long as the host, so that the core's engine may
// refer to it after the window has gone.
struct OpenWindow {
    HWND window = nullptr;
    std::unique_ptr<EngineWebview> view;
};

// The webview as the core sees it.
class WindowWebviewEngine final : public WebviewEngine {
  public:
    explicit WindowWebviewEngine(OpenWindow& open) : open_(open) {}

    void evaluate_script(const std::string& script) override {
        if (open_.view)
            open_.view->execute_script(script);
    }
    std::string current_url() override { return open_.view ? open_.view->source() : ""; }

  private:
    OpenWindow& open_;
};

EngineWebviewEvents core_events(const std::shared_ptr<WebviewCore>& core) {
    EngineWebviewEvents events;
    events.resourceRequested = [core](const std::string& uri) {
        return core->answer_asset_request(uri);
    };
    events.messageReceived = [core](const std::string& text) { core->on_message(text); };
    events.navigationStarting = [core](const std::string& uri) {
        return core->allows_navigation(uri);
    };
    events.documentCommitted = [core] { core->on_document_committed(); };
    return events;
}

class Win32Host final : public WindowHost {
  public:
    Win32Host(MessageLoop& loop, Engine& engine, platform::Result<std::string> runtime,
              std::string identifier)
        : loop_(loop),
          engine_(engine),
          runtime_(std::move(runtime)),
          identifier_(std::move(identifier)) {}

    // WebView2 serves the scheme's files to the page under plain HTTP.
    std::string page_origin() const override {
        return asset_origin(AssetOriginForm::HttpLocalhost);
    }

    void run_loop(std::function<void()> first_turn) override {
        if (!loop_.post([this, first_turn = std::move(first_turn)] { on_first_turn(first_turn); }))
            platform::fatal("the event loop could not be started");
        (void)loop_.run();
    }

    void quit_loop() override { MessageLoop::quit(0); }

    void create_window(const WindowRequest& request) override {
        OpenWindow& open = *windows_.emplace_back(std::make_unique<OpenWindow>());
        const std::shared_ptr<WebviewCore>& core = request.webview;
        core->attach(std::make_unique<WindowWebviewEngine>(open));

        WindowEvents events;
        events.resized = [&open](const RECT& client) {
            if (open.view)
                open.view->set_bounds(client);
        };
        events.destroyed = [&open, core] {
            open.view.reset();
            core->on_window_closed();
        };
        open.window = win32::create_window(request.settings, icon_for(request), std::move(events));
        if (open.window == nullptr)
            fail_setup("the system refused to create the window \"" + request.settings.label +
                       "\"");
        show_window(open.window, request.settings);

        const EngineWebviewRequest webview{
            open.window, request.settings,
            EngineEnvironment{dataFolder_, browser_arguments(request.settings), user_language()},
            page_origin()};
        engine_.create_webview(
            webview, core_events(core),
            [this, &open, script = request.initScript, address = request.pageAddress](
                platform::Result<std::unique_ptr<EngineWebview>> created) {
                if (!created) {
                    // From the loop itself: an engine may answer from within the system's
                    // dispatch, which the failure must not cross.
                    (void)loop_.post([error = created.error_text()] { fail_setup(error); });
                    return;
                }
                open.view = std::move(created).value();
                open.view->add_script_before_documents(script);
                RECT client{};
                GetClientRect(open.window, &client);
                open.view->set_bounds(client);
                open.view->navigate(address);
            });
    }

    void post_to_ui_thread(std::function<void()> task) override {
        (void)loop_.post(std::move(task));
    }

  private:
    // Before the core makes its windows: without a runtime there is no window to make.
    void on_first_turn(const std::function<void()>& first_turn) {
        if (!runtime_)
            fail_setup(runtime_.error_text());
        auto folder = prepare_data_folder(identifier_);
        if (!folder)
            fail_setup(folder.error_text());
        dataFolder_ = std::move(folder).value();
        first_turn();
    }

    HICON icon_for(const WindowRequest& request) {
        if (!icon_ && request.defaultIcon)
            icon_ = make_window_icon(*request.defaultIcon);
        return icon_.get();
    }

    MessageLoop& loop_;
    Engine& engine_;
    platform::Result<std::string> runtime_;
    std::string identifier_;
    std::string dataFolder_;
    IconHandle icon_;
    std::vector<std::unique_ptr<OpenWindow>> windows_;
};

}  // namespace

std::string Builder::build_and_run(AppContext context) && {
    if (!context.assets)
        return "the application context has no asset provider";
    MessageLoop loop;
    if (!loop.ready())
        return "the event loop's message window could not be created";
    TimerThread timers([&loop](TimerThread::Task task) { (void)loop.post(std::move(task)); });
    std::unique_ptr<Engine> engine = make_engine();
    Win32Host host(loop, *engine, find_webview_runtime(), context.configuration.identifier);
    std::string init_script = invoke_init_script(invokeKey_, PageChannel::WebviewPostMessage);
    HostCore core(host, std::move(context), std::move(invokeKey_), std::move(init_script),
                  std::move(invokeHandler_));
    // The process ends here; the windows' webviews may still refer to the core.
    std::exit(core.run());
}

}  // namespace shell
