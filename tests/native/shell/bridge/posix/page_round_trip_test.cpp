// Calls made by the page's bridge module travel through the command bridge and back, with
// node playing the page.
#include <gtest/gtest.h>

#include <sstream>

#include "bridge/page_scripts.hpp"
#include "platform/process.hpp"
#include "support/bridge_fixture.hpp"
#include "support/scratch.hpp"
#include "support/test_deadline.hpp"

namespace {

using nlohmann::json;

// Runs the page harness and returns its standard output.
std::string run_page(const std::vector<std::string>& arguments) {
    // The harness path is the source directory macro joined to a literal at compile time; node
    // receives it first, then the mode and file arguments.
    std::vector<std::string> argv = {VELTARO_SOURCE_DIR
                                     "/tests/native/shell/bridge/posix/page_harness.mjs"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // A program that cannot be started is reported as a test failure and yields empty output,
    // while one that starts but exits unsuccessfully is reported with its standard error and its
    // output is still returned.
    auto run = platform::run_program_captured(VELTARO_NODE, argv, test_deadline::kGenerous);
    if (!run) {
        ADD_FAILURE() << run.error_text();
        return "";
    }
    EXPECT_TRUE(run.value().status.success()) << run.value().standardError;
    return run.value().standardOutput;
}

// Pairs the channel the host names in the init script with the name the harness prints for the
// channel it saw the page post on.
struct ChannelCase {
    shell::PageChannel channel;
    const char* posted;  // the harness's name of the channel that the page must post on
};

// The page posts on its engine's channel, whichever the host names.
class PageRoundTrip : public ::testing::TestWithParam<ChannelCase> {
  protected:
    PageRoundTrip() {
        // Answers by command name, compared exactly; a name not listed returns false, which the
        // expected results show reaching the page as a "not found" rejection. The fail text holds
        // </script>, U+2028 and quotes, so the answer must survive being embedded in a script.
        fixture.behaviour = [](shell::CommandCall& call) {
            const std::string& command = call.message.command;
            if (command == "vpn_status") {
                call.responder.resolve("connected");
            } else if (command == "connect_vpn") {
                call.responder.resolve(nullptr);
            } else if (command == "echo") {
                // echo needs a JSON payload and count_bytes a bytes payload; std::get would throw
                // if the page sent the other kind.
                call.responder.resolve(std::get<json>(call.message.payload));
            } else if (command == "fail") {
                call.responder.reject("</script> \u2028 failed \"badly\"");
            } else if (command == "count_bytes") {
                call.responder.resolve(
                    std::get<std::vector<std::uint8_t>>(call.message.payload).size());
            } else {
                return false;
            }
            return true;
        };
    }

    std::string write(const std::string& name, const std::string& text) {
        std::string file = folder / name;
        scratch::write_file(file, text);
        return file;
    }

    // Makes the calls from the page and returns how each settled there.
    json round_trip(const json& calls) {
        // Two node runs: "post" loads the init script, makes the calls and prints one JSON line
        // per posted message with its channel and text; each text is handed to the bridge, then
        // the scripts the bridge produced are written out and "settle" replays them to report each
        // call's outcome as an array.
        std::string init =
            write("init.js", shell::invoke_init_script(bridge_test::kKey, GetParam().channel));
        std::string calls_file = write("calls.json", calls.dump());
        std::istringstream posted(run_page({"post", init, calls_file}));
        std::string line;
        while (std::getline(posted, line)) {
            const json message = json::parse(line);
            EXPECT_EQ(message["channel"], GetParam().posted) << line;
            fixture.post(message["text"].get<std::string>());
        }
        std::string scripts = write("scripts.json", json(fixture.scripts).dump());
        return json::parse(run_page({"settle", init, calls_file, scripts}));
    }

    scratch::TempFolder folder;
    bridge_test::BridgeFixture fixture;
};

// Covers, in order: success values, a rejection with awkward text, a name with a trailing space
// that matches no command, a plugin command refused by ACL before the behaviour sees it, a bytes
// payload counted as 4, and a channel fetch for an id that holds nothing.
TEST_P(PageRoundTrip, AnswersSettleThePagesCalls) {
    json calls = json::array({
        {{"cmd", "vpn_status"}, {"args", {{"name", "veltaro"}}}},
        {{"cmd", "connect_vpn"}, {"args", {{"config", "[Interface]\n"}, {"name", "veltaro"}}}},
        {{"cmd", "echo"}, {"args", {{"text", "caf\u00e9 \U0001F600 </script> \u2028"}, {"n", 1}}}},
        {{"cmd", "fail"}, {"args", json::object()}},
        {{"cmd", "vpn_status "}, {"args", json::object()}},
        {{"cmd", "plugin:resources|close"}, {"args", json::object()}},
        {{"cmd", "count_bytes"}, {"bytes", {0, 1, 2, 255}}},
        {{"cmd", "plugin:channel|fetch"}, {"args", {{"id", 999}}}},
    });
    json settled = round_trip(calls);
    ASSERT_TRUE(settled.is_array()) << settled.dump();
    json expected = json::array({
        {{"ok", true}, {"value", "connected"}},
        {{"ok", true}, {"value", nullptr}},
        {{"ok", true}, {"value", {{"text", "caf\u00e9 \U0001F600 </script> \u2028"}, {"n", 1}}}},
        {{"ok", false}, {"value", "</script> \u2028 failed \"badly\""}},
        {{"ok", false}, {"value", "Command vpn_status  not found"}},
        {{"ok", false}, {"value", "Command plugin:resources|close not allowed by ACL"}},
        {{"ok", true}, {"value", 4}},
        {{"ok", false}, {"value", "no channel data with id 999"}},
    });
    EXPECT_EQ(settled, expected);
}

// Data stored under the id that put returns is fetched by the page and settles with a bytes field
// rather than a value.
TEST_P(PageRoundTrip, ChannelDataReachesThePageAsBytes) {
    std::uint64_t id = fixture.bridge.channel_data().put(std::vector<std::uint8_t>{9, 8, 7});
    json settled =
        round_trip(json::array({{{"cmd", "plugin:channel|fetch"}, {"args", {{"id", id}}}}}));
    EXPECT_EQ(settled, json::array({{{"ok", true}, {"bytes", {9, 8, 7}}}}));
}

// Every test runs once per channel, so the page must post on whichever channel the host names.
INSTANTIATE_TEST_SUITE_P(
    Channels, PageRoundTrip,
    ::testing::Values(ChannelCase{shell::PageChannel::WebkitMessageHandler, "webkit"},
                      ChannelCase{shell::PageChannel::WebviewPostMessage, "webview"}));

}  // namespace
