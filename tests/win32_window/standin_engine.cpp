// A stand-in web engine that plays the page, for the window tests: once navigated it asks the
// host for each page file, then makes the page's command calls with the key from the
// initialisation script, a forged key and a built-in command, and checks every answer. What it
// sees goes to the file that STANDIN_PAGE_REPORT names, one line per check ("ok …" or
// "FAIL …"), ending with "done". Page files it compares with STANDIN_PAGE_DIR's, when named.
#include <windows.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool_text.hpp"
#include "win32/engine.hpp"

namespace shell::win32 {
namespace {

// Message that runs the next queued step. Each step ends by posting it, or by sending a call whose
// answer posts it, so steps run one at a time from the message loop.
constexpr UINT kNextStep = WM_APP + 7;
// Config handed to connect_vpn; its fields are never checked here, only the call's answer.
constexpr char kTunnelConfig[] = "[Interface]\nPrivateKey = standin\nAddress = 10.0.0.2/32\n";

class Report {
  public:
    // With STANDIN_PAGE_REPORT unset, the stream stays closed and every write to it does nothing.
    Report() {
        if (auto path = tool_text::environment(L"STANDIN_PAGE_REPORT"))
            out_.open(std::filesystem::path(*path), std::ios::binary | std::ios::trunc);
    }
    // Writes "ok what", or "FAIL what: detail" when there is a detail. The flush after each line
    // lets the report be read as it grows, even if the run never reaches "done".
    void check(bool good, const std::string& what, const std::string& detail = "") {
        out_ << (good ? "ok " : "FAIL ") << what << (good || detail.empty() ? "" : ": " + detail)
             << "\n";
        out_.flush();
    }
    void line(const std::string& text) {
        out_ << text << "\n";
        out_.flush();
    }

  private:
    std::ofstream out_;
};

// Matches header names without regard to case and returns the first match's value, or an empty
// string when the answer has none.
std::string header(const AssetAnswer& answer, const std::string& name) {
    for (const auto& [key, value] : answer.headers) {
        if (_stricmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return "";
}

// Any file not ending in .html or .css is expected to be JavaScript.
std::string expected_type(const std::string& path) {
    if (path.ends_with(".html"))
        return "text/html";
    if (path.ends_with(".css"))
        return "text/css";
    return "text/javascript";
}

std::optional<std::string> file_bytes(const std::string& path) {
    auto folder = tool_text::environment(L"STANDIN_PAGE_DIR");
    if (!folder)
        return std::nullopt;
    // The leading "/" of the page path is dropped: joined as an absolute path, it would replace
    // the folder.
    std::ifstream in(std::filesystem::path(*folder) / path.substr(1), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What the initialisation script's last line hands the page: the global's name, the channel's,
// the channel's form, the key, the system's name and the channel-data command.
struct ScriptArguments {
    std::string channelForm;
    std::string key;
    std::string osName;
};

// Takes the first script whose text between its last "\n(" and last ");" parses, wrapped in
// brackets, as a six-element array with strings at 2, 3 and 4. Without such a script every field
// is empty, so the key check and the ones after it fail.
ScriptArguments arguments_of(const std::vector<std::string>& scripts) {
    for (const std::string& script : scripts) {
        const auto call = script.rfind("\n(");
        const auto end = script.rfind(");");
        if (call == std::string::npos || end == std::string::npos || end < call)
            continue;
        const nlohmann::json arguments = nlohmann::json::parse(
            "[" + script.substr(call + 2, end - call - 2) + "]", nullptr, false);
        if (arguments.is_array() && arguments.size() == 6 && arguments[2].is_string() &&
            arguments[3].is_string() && arguments[4].is_string())
            return {arguments[2].get<std::string>(), arguments[3].get<std::string>(),
                    arguments[4].get<std::string>()};
    }
    return {};
}

struct Call {
    std::string what;
    std::string key;
    std::string command;
    nlohmann::json args;
    bool ok;
    // Holding JSON null, as connect_vpn's does, expects a null value; empty accepts any string.
    std::optional<nlohmann::json> value;  // none: any text
};

class StandinPage final : public EngineWebview {
  public:
    // ui_ is the constructing thread, which also owns steps_window_ and so runs every step;
    // answers are expected on it.
    StandinPage(EngineWebviewEvents events, std::string origin)
        : events_(std::move(events)), origin_(std::move(origin)), ui_(GetCurrentThreadId()) {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof(window_class);
        // Until SetWindowLongPtrW stores the page, GWLP_USERDATA reads null, so messages that
        // arrive first go to the default handler.
        window_class.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
            auto* page = reinterpret_cast<StandinPage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            if (message == kNextStep && page != nullptr) {
                page->next_step();
                return LRESULT{0};
            }
            return DefWindowProcW(window, message, wparam, lparam);
        };
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"StandinPage";
        RegisterClassExW(&window_class);
        // A message-only window: it is never shown and serves only to queue kNextStep on this
        // thread.
        steps_window_ = CreateWindowExW(0, L"StandinPage", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                        nullptr, window_class.hInstance, nullptr);
        SetWindowLongPtrW(steps_window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Once the window is destroyed, a kNextStep still queued for it no longer reaches this page.
    ~StandinPage() override { DestroyWindow(steps_window_); }

    void add_script_before_documents(const std::string& script) override {
        scripts_.push_back(script);
    }

    void navigate(const std::string& uri) override {
        report_.check(uri == origin_ + "/index.html", "navigates to the page", uri);
        // If the host refuses the navigation, no step is queued, so the report ends without
        // "done".
        if (!events_.navigationStarting(uri)) {
            report_.check(false, "the host allows the page", uri);
            return;
        }
        document_ = uri;
        events_.documentCommitted();
        // Page files are fetched first, then the calls begin; the post starts the first step after
        // navigate has returned.
        steps_.push_back([this] { load_page_files(); });
        steps_.push_back([this] { start_calls(); });
        PostMessageW(steps_window_, kNextStep, 0, 0);
    }

    void execute_script(const std::string& script) override {
        const bool on_ui = GetCurrentThreadId() == ui_;
        // Calls are answered in order and only one is in flight, since the next step is posted
        // only here, so the front entry is the call this script answers.
        if (calls_.empty()) {
            report_.check(false, "an answer to a call it made", script);
            return;
        }
        Call call = calls_.front();
        calls_.pop_front();
        report_.check(on_ui, call.what + ": answered on the UI thread");
        const nlohmann::json answer = settled(script);
        // The default for "ok" is the opposite of call.ok, so an answer without "ok" never passes.
        const bool as_expected =
            answer.is_object() && answer.value("ok", !call.ok) == call.ok &&
            answer.contains("value") &&
            (call.value ? answer["value"] == *call.value : answer["value"].is_string());
        report_.check(as_expected, call.what, answer.dump());
        PostMessageW(steps_window_, kNextStep, 0, 0);
    }

    void set_bounds(const RECT&) override {}
    std::string source() const override { return document_; }

    void check(bool good, const std::string& what, const std::string& detail = "") {
        report_.check(good, what, detail);
    }
    void line(const std::string& text) { report_.line(text); }

  private:
    // The answer's JSON from "window.<global>.settle("<JSON text>");".
    static nlohmann::json settled(const std::string& script) {
        // Text between "settle(" (7 characters) and the last ");" must parse as a JSON string, and
        // that string as JSON; any failure gives null, which the caller counts as a wrong answer.
        const auto open = script.find("settle(");
        const auto close = script.rfind(");");
        if (open == std::string::npos || close == std::string::npos)
            return nullptr;
        const nlohmann::json text =
            nlohmann::json::parse(script.substr(open + 7, close - open - 7), nullptr, false);
        return text.is_string() ? nlohmann::json::parse(text.get<std::string>(), nullptr, false)
                                : nullptr;
    }

    // An empty queue at a kNextStep writes "done", the report's last line.
    void next_step() {
        if (steps_.empty()) {
            report_.line("done");
            return;
        }
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }

    void load_page_files() {
        // STANDIN_PAGE_FILES is a comma-separated list of paths, each beginning with "/", asked
        // for under the page's origin.
        std::stringstream files(STANDIN_PAGE_FILES);
        for (std::string path; std::getline(files, path, ',');) {
            const AssetAnswer answer = events_.resourceRequested(origin_ + path);
            report_.check(answer.status == 200, path + ": status 200",
                          std::to_string(answer.status));
            report_.check(header(answer, "Content-Type") == expected_type(path),
                          path + ": content type", header(answer, "Content-Type"));
            const std::string bytes(answer.body.begin(), answer.body.end());
            // With STANDIN_PAGE_DIR set, the body must equal the file there; otherwise it need
            // only be non-empty.
            if (auto expected = file_bytes(path))
                report_.check(bytes == *expected, path + ": the built file's bytes");
            else
                report_.check(!bytes.empty(), path + ": bytes");
            // HTML answers must carry a policy naming 'self' as the default source and 'self' plus
            // a SHA-256 hash source for scripts.
            if (path.ends_with(".html")) {
                const std::string policy = header(answer, "Content-Security-Policy");
                report_.check(policy.find("default-src 'self'") != std::string::npos &&
                                  policy.find("script-src 'self' 'sha256-") != std::string::npos,
                              path + ": content security policy", policy);
            }
        }
        PostMessageW(steps_window_, kNextStep, 0, 0);
    }

    void start_calls() {
        const ScriptArguments script = arguments_of(scripts_);
        const std::string& key = script.key;
        // The key must be 20 characters; the forged key below has the same length, so only its
        // value differs.
        report_.check(key.size() == 20, "the initialisation script holds the invoke key", key);
        report_.check(script.osName == "windows", "the page is told it runs on Windows",
                      script.osName);
        // Only WebView2's port exists in this page: a script that looks for another channel
        // posts nothing.
        pagePosts_ = script.channelForm == "webview";
        report_.check(pagePosts_, "the page posts on window.chrome.webview", script.channelForm);
        const nlohmann::json name = {{"name", "veltaro"}};
        // The expectations follow this order: "disconnected" before connect_vpn, "connected" after
        // it.
        const std::vector<Call> calls = {
            {"vpn_status before connecting", key, "vpn_status", name, true, "disconnected"},
            {"connect_vpn",
             key,
             "connect_vpn",
             {{"config", kTunnelConfig}, {"name", "veltaro"}},
             true,
             nullptr},
            {"vpn_status after connecting", key, "vpn_status", name, true, "connected"},
            {"a forged key is refused", std::string(20, 'x'), "vpn_status", name, false,
             "the call does not carry the invoke key of this run"},
        };
        for (const Call& call : calls) {
            steps_.push_back([this, call] { send(call); });
        }
        // The page's windows are granted no built-in command; the refusal's wording is the
        // gate's, so only its being a refusal is checked.
        const Call builtin{"a built-in command is refused", key,   "plugin:window|set_title",
                           {{"title", "forged"}},           false, std::nullopt};
        steps_.push_back([this, builtin] { send(builtin); });
        // Posted after all calls are queued, so the first call starts with the queue complete.
        PostMessageW(steps_window_, kNextStep, 0, 0);
    }

    // The page's call as the script makes it: JSON text handed to
    // window.chrome.webview.postMessage, which reaches the host as a web message whose string
    // the engine binding passes on.
    void send(const Call& call) {
        // Without a channel, each call is reported as failed and the next step is posted here,
        // since no answer will come; the run still ends with "done".
        if (!pagePosts_) {
            report_.check(false, call.what, "the page has no channel to post on");
            PostMessageW(steps_window_, kNextStep, 0, 0);
            return;
        }
        // calls_ is filled before the message goes out, so an answer given even within
        // messageReceived finds its call.
        calls_.push_back(call);
        // The message's id counts up from 1 across all calls of this page.
        const nlohmann::json message = {
            {"id", next_id_++}, {"key", call.key}, {"cmd", call.command}, {"args", call.args}};
        events_.messageReceived(message.dump());
    }

    EngineWebviewEvents events_;
    std::string origin_;
    DWORD ui_;
    HWND steps_window_ = nullptr;
    std::vector<std::string> scripts_;
    std::string document_;
    std::deque<std::function<void()>> steps_;
    std::deque<Call> calls_;
    std::uint64_t next_id_ = 1;
    // Set by start_calls; until then, send would report every call as failed.
    bool pagePosts_ = false;
    Report report_;
};

class StandinEngine final : public Engine {
  public:
    void create_webview(const EngineWebviewRequest& request, EngineWebviewEvents events,
                        EngineWebviewCreated created) override {
        auto page = std::make_unique<StandinPage>(std::move(events), request.assetOrigin);
        // WebView2 serves a custom scheme's files under plain HTTP at the scheme's name with
        // ".localhost"; the host must filter its resource requests on that origin.
        page->check(request.assetOrigin == "http://app.localhost", "the asset origin",
                    request.assetOrigin);
        const EngineEnvironment& environment = request.environment;
        // The data folder's UTF-8 bytes go through a u8string so the path is read as UTF-8, not in
        // the system's code page.
        const std::u8string folder(environment.dataFolder.begin(), environment.dataFolder.end());
        page->check(std::filesystem::is_directory(std::filesystem::path(folder)),
                    "the environment's data folder exists", environment.dataFolder);
        page->line("data folder " + environment.dataFolder);
        page->check(environment.browserArguments.find(
                        "--autoplay-policy=no-user-gesture-required") != std::string::npos,
                    "the environment's browser arguments", environment.browserArguments);
        page->check(!environment.language.empty(), "the environment's language");
        // The page is handed over at once, inside create_webview, with the checks above already in
        // its report.
        created(std::unique_ptr<EngineWebview>(std::move(page)));
    }
};

}  // namespace

// Each call returns a new engine; the engines share no state, but each page opens the report file
// afresh and truncates it.
std::unique_ptr<Engine> make_engine() {
    return std::make_unique<StandinEngine>();
}

}  // namespace shell::win32
