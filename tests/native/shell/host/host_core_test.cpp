// The shell core on a host without windows: which windows it makes and when it prepares the page
// files, when the run ends, and how each webview's asset requests, command calls and answers go.
#include "host/host_core.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "fake_host.hpp"
#include "support/bridge_fixture.hpp"
#include "support/fake_assets.hpp"

namespace {

using host_core_test::FakeHost;
using nlohmann::json;
using ::testing::ElementsAre;

// Each window made must receive exactly this text as its init script.
constexpr const char* kInitScript = "/* the initialisation script */";
// The only page file, so every asset request in these tests serves this body.
constexpr const char* kPage = "<!doctype html><title>page</title>";

// Window settings with just a label and whether the first turn should make the window.
shell::WindowSettings window(std::string label, bool create = true) {
    shell::WindowSettings settings;
    settings.label = std::move(label);
    settings.create = create;
    return settings;
}

// The fixture keeps the host, the handler and the core, so the core and its page files outlive
// each run body. While handler is empty, the core's handler returns false.
class HostCoreTest : public testing::Test {
  protected:
    // A run over these window records whose handler is `handler`.
    std::unique_ptr<shell::HostCore> make_core(std::vector<shell::WindowSettings> windows) {
        // A raw pointer to the store is kept before ownership moves into the context, so tests can
        // read its counters and lookups later.
        auto assets = std::make_unique<FakeAssets>();
        assets->files = {{"/index.html", kPage}};
        assets->types = {{"/index.html", "text/html"}};
        this->assets = assets.get();
        // The host reads the prepare count each time it makes a window, recording whether the page
        // files were prepared by then.
        host.preparations = [this] { return this->assets->prepareCalls; };

        shell::AppContext context;
        context.configuration.windowSettings = std::move(windows);
        // A policy is configured so that HTML page answers carry a Content-Security-Policy header.
        context.configuration.security.contentSecurityPolicy = "default-src 'self'";
        context.assets = std::move(assets);
        return std::make_unique<shell::HostCore>(
            host, std::move(context), bridge_test::kKey, kInitScript,
            [this](shell::CommandCall call) { return handler ? handler(call) : false; });
    }

    // Runs the core, with `body` as what happens while its loop runs. The core, and with it the
    // page files, stays until the test ends.
    int run(std::vector<shell::WindowSettings> windows, std::function<void(FakeHost&)> body) {
        core = make_core(std::move(windows));
        host.whileRunning = std::move(body);
        // FakeHost::run_loop runs the core's first turn, then the body, and returns, so run
        // returns once the body has finished.
        return core->run();
    }

    FakeHost host;
    std::function<bool(shell::CommandCall&)> handler;
    FakeAssets* assets = nullptr;
    std::unique_ptr<shell::HostCore> core;
};

// Only windows with create set are made on the first turn, in order. An External url is used as
// the page address as given; the others get the asset origin's index page. Each webview's labels
// equal its window label. The page files are not yet prepared when windows are made, and have been
// prepared exactly once when run returns.
TEST_F(HostCoreTest, TheFirstTurnMakesTheWindowsThatAskForItThenPreparesThePageFilesOnce) {
    shell::WindowSettings outside = window("outside");
    outside.url = {shell::WindowUrl::Kind::External, "https://example.com/start"};
    int code = run({window("main"), window("later", false), outside}, [](FakeHost& host) {
        ASSERT_EQ(host.windows.size(), 2u);
        EXPECT_EQ(host.windows[0].label, "main");
        EXPECT_EQ(host.windows[0].pageAddress, "app://localhost/index.html");
        EXPECT_EQ(host.windows[1].label, "outside");
        EXPECT_EQ(host.windows[1].pageAddress, "https://example.com/start");
        for (const auto& made : host.windows) {
            EXPECT_EQ(made.initScript, kInitScript);
            EXPECT_EQ(made.preparationsBefore, 0) << "the page files were prepared first";
            EXPECT_EQ(made.webview->window_label(), made.label);
            EXPECT_EQ(made.webview->webview_label(), made.label);
        }
        EXPECT_EQ(host.quitRequests, 0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(assets->prepareCalls, 1);
}

// Closing a window twice counts once, and quit is asked for only when both windows have closed.
TEST_F(HostCoreTest, TheLoopEndsWhenTheLastWindowHasClosedEachWindowCountingOnce) {
    run({window("main"), window("second")}, [](FakeHost& host) {
        host.windows[0].webview->on_window_closed();
        host.windows[0].webview->on_window_closed();
        EXPECT_EQ(host.quitRequests, 0) << "one window is still open";
        host.windows[1].webview->on_window_closed();
        EXPECT_EQ(host.quitRequests, 1);
    });
}

// When no window asks to be made, quit is asked for during the first turn, and the page files are
// still prepared once.
TEST_F(HostCoreTest, WithNoWindowToMakeTheLoopEndsOnItsFirstTurn) {
    int code = run({window("main", false)}, [](FakeHost& host) {
        EXPECT_TRUE(host.windows.empty());
        EXPECT_EQ(host.quitRequests, 1);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(assets->prepareCalls, 1);
}

// The handler blocks until released. The window closes while it waits, and release comes 200 ms
// after the body returns. So run returning with finished set shows the core waited for the running
// command.
TEST_F(HostCoreTest, TheRunEndsOnlyAfterTheCommandThatIsRunningHasFinished) {
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> finished = false;
    handler = [&](shell::CommandCall& call) {
        started.set_value();
        release.get_future().wait();
        finished = true;
        call.responder.resolve(nullptr);
        return true;
    };
    // Declared outside the body so it can be joined after run has returned.
    std::thread releaser;
    run({window("main")}, [&](FakeHost& host) {
        host.windows[0].webview->on_message(bridge_test::call_message(1, "connect_vpn").dump());
        started.get_future().wait();
        host.windows[0].webview->on_window_closed();
        // Lets the command end a little after the loop has ended, as a slow tool would.
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            release.set_value();
        });
    });
    EXPECT_TRUE(finished) << "the run ended while a command was still running";
    releaser.join();
}

// A call from the webview reaches the gate with the webview's labels and its current address;
// its answer is run in the webview only from the UI thread.
TEST_F(HostCoreTest, ACallCarriesTheWebviewsCallerAndItsAnswerComesOnTheUiThread) {
    struct Case {
        std::string url;
        // Whether the engine's current address counts as the page origin, so that the call is
        // passed to the handler.
        bool reachesHandler;
    };
    const std::vector<Case> cases = {
        {"app://localhost/index.html", true},
        {"app://localhost/other?x#y", true},
        {"http://127.0.0.1:8080/", false},
        {"", false},  // before the first document
    };
    std::vector<shell::InvokeMessage> calls;
    handler = [&](shell::CommandCall& call) {
        calls.push_back(call.message);
        call.responder.resolve("status");
        return true;
    };
    run({window("main")}, [&](FakeHost& host) {
        auto& made = host.windows[0];
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].url);
            made.engine->url = cases[i].url;
            calls.clear();
            // Ids are the case index plus one, so each answer can be matched to its case.
            made.webview->on_message(bridge_test::call_message(i + 1, "vpn_status").dump());
            // The answer is posted from the command worker's thread, so the test waits for that UI
            // task; until it runs, no script has been evaluated.
            host.wait_for_tasks(1);
            EXPECT_TRUE(made.engine->scripts.empty()) << "answered off the UI thread";
            host.run_window_tasks();
            ASSERT_EQ(made.engine->scripts.size(), 1u);
            bridge_test::Answer answer = bridge_test::decode_answer_script(made.engine->scripts[0]);
            made.engine->scripts.clear();
            EXPECT_EQ(answer.id, i + 1);
            // A call from any other address is refused without reaching the handler, but it is
            // still answered, with ok false, under its id.
            EXPECT_EQ(answer.ok, cases[i].reachesHandler) << answer.value;
            ASSERT_EQ(calls.size(), cases[i].reachesHandler ? 1u : 0u);
            if (cases[i].reachesHandler) {
                EXPECT_EQ(calls[0].webviewLabel, "main");
                EXPECT_EQ(answer.value, "status");
            }
        }
    });
}

// A document committed after call 1 means only call 2's answer is evaluated. The second webview is
// reset while its answer waits, and running that task afterwards evaluates nothing.
TEST_F(HostCoreTest, AnAnswerReachesOnlyTheDocumentThatMadeTheCallWhileItsWebviewLives) {
    handler = [](shell::CommandCall& call) {
        call.responder.resolve(call.message.command);
        return true;
    };
    run({window("main"), window("second")}, [](FakeHost& host) {
        auto& main = host.windows[0];
        main.webview->on_message(bridge_test::call_message(1, "vpn_status").dump());
        host.wait_for_tasks(1);
        main.webview->on_document_committed();
        main.webview->on_message(bridge_test::call_message(2, "connect_vpn").dump());
        host.wait_for_tasks(2);
        host.run_window_tasks();
        ASSERT_EQ(main.engine->scripts.size(), 1u) << "the earlier document got an answer";
        EXPECT_EQ(bridge_test::decode_answer_script(main.engine->scripts[0]).id, 2u);

        // A webview that has gone gets nothing, and its answer harms no one.
        auto& second = host.windows[1];
        second.webview->on_message(bridge_test::call_message(3, "vpn_status").dump());
        host.wait_for_tasks(1);
        // The engine record is held by its own shared pointer, so it can still be read after the
        // webview is gone.
        auto record = second.engine;
        second.webview.reset();
        host.run_window_tasks();
        EXPECT_TRUE(record->scripts.empty());
    });
}

// Navigation is allowed only to the asset origin's exact scheme and host, matched without regard
// to case and with no port. Other schemes, hosts that merely begin with localhost, and an empty
// address are refused.
TEST_F(HostCoreTest, AWebviewMayGoOnlyToPagesOfTheAssetOrigin) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"app://localhost/index.html", true},
        {"app://localhost/elsewhere?x#y", true},
        {"APP://LOCALHOST/", true},
        {"http://127.0.0.1:4000/", false},
        {"http://localhost/", false},
        {"https://app.localhost/", false},
        {"app://localhost.example.com/", false},
        {"app://localhost:8080/", false},
        {"about:blank", false},
        {"data:text/html,<p>x</p>", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    run({window("main")}, [&](FakeHost& host) {
        for (const auto& [url, allowed] : cases) {
            EXPECT_EQ(host.windows[0].webview->allows_navigation(url), allowed) << url;
        }
    });
}

// A host whose engine shows the page files under plain HTTP: the page's address, where it may
// go, whose calls pass and whom the files are shared with all follow the host's origin.
TEST_F(HostCoreTest, EverythingFollowsTheHostsPageOrigin) {
    // Set before run, so the first window is made under this origin.
    host.origin = "http://app.localhost";
    handler = [](shell::CommandCall& call) {
        call.responder.resolve("status");
        return true;
    };
    const std::vector<std::pair<std::string, bool>> pages = {
        {"http://app.localhost/index.html", true},
        {"HTTP://App.LocalHost/other?x#y", true},
        {"app://localhost/index.html", false},
        {"https://app.localhost/index.html", false},
        {"http://app.localhost:8080/index.html", false},
        {"http://app.localhost.example.com/", false},
    };
    // Each address is checked both as a navigation target and as the engine's address when a call
    // arrives; the same origin rule decides both.
    run({window("main")}, [&](FakeHost& host) {
        auto& made = host.windows[0];
        EXPECT_EQ(made.pageAddress, "http://app.localhost/index.html");
        std::uint64_t id = 0;
        for (const auto& [url, own] : pages) {
            SCOPED_TRACE(url);
            EXPECT_EQ(made.webview->allows_navigation(url), own);
            made.engine->url = url;
            made.webview->on_message(bridge_test::call_message(++id, "vpn_status").dump());
            host.wait_for_tasks(1);
            host.run_window_tasks();
            ASSERT_EQ(made.engine->scripts.size(), 1u);
            EXPECT_EQ(bridge_test::decode_answer_script(made.engine->scripts[0]).ok, own);
            made.engine->scripts.clear();
        }
        // The lookup path drops scheme, host, query and fragment, and the origin header names the
        // host's origin.
        assets->askedPaths.clear();
        shell::AssetAnswer answer =
            made.webview->answer_asset_request("http://app.localhost/a/b.js?v=1#top");
        ASSERT_FALSE(assets->askedPaths.empty());
        EXPECT_EQ(assets->askedPaths.front(), "/a/b.js");
        EXPECT_THAT(answer.headers, testing::Contains(testing::Pair("Access-Control-Allow-Origin",
                                                                    "http://app.localhost")));
    });
}

// An address with no path, or just a slash, asks first for /index.html; query and fragment are cut
// before the lookup.
TEST_F(HostCoreTest, AnAssetRequestIsAnsweredFromThePageFilesByItsPath) {
    struct Case {
        std::string url;
        std::string askedFirst;
    };
    const std::vector<Case> cases = {
        {"app://localhost/index.html", "/index.html"},
        {"app://localhost/a/b.js?v=1#top", "/a/b.js"},
        {"app://localhost", "/index.html"},
        {"app://localhost/", "/index.html"},
    };
    run({window("main")}, [&](FakeHost& host) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.url);
            assets->askedPaths.clear();
            shell::AssetAnswer answer = host.windows[0].webview->answer_asset_request(c.url);
            ASSERT_FALSE(assets->askedPaths.empty());
            EXPECT_EQ(assets->askedPaths.front(), c.askedFirst);
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), kPage);
        }
        // Because a policy is configured, the page answer carries the policy header.
        shell::AssetAnswer page =
            host.windows[0].webview->answer_asset_request("app://localhost/index.html");
        EXPECT_THAT(page.headers,
                    testing::Contains(testing::Pair("Content-Security-Policy",
                                                    testing::StartsWith("default-src"))));
    });
}

}  // namespace
