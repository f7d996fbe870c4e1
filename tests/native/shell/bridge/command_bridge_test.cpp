// The command bridge on its message function: key, gate, dispatch and answers.
#include <gtest/gtest.h>

#include "encoding/base64.hpp"
#include "support/bridge_fixture.hpp"

namespace {

using bridge_test::BridgeFixture;
using bridge_test::call_message;
using nlohmann::json;

// Takes every call and answers success with a fixed value, so any refusal seen in a test comes
// from the bridge, not from the handler.
bool answer_with_status(shell::CommandCall& call) {
    call.responder.resolve("connected");
    return true;
}

// The payload reaches the handler as JSON, and the answer carries the call's id and the handler's
// value.
TEST(CommandBridge, OwnCommandFromTheOwnPageReachesTheHandler) {
    BridgeFixture fixture;
    fixture.behaviour = answer_with_status;
    fixture.post(call_message(7, "vpn_status", {{"name", "veltaro"}}));
    ASSERT_EQ(fixture.calls.size(), 1u);
    const bridge_test::RecordedCall& call = fixture.calls.front();
    EXPECT_EQ(call.message.command, "vpn_status");
    EXPECT_EQ(call.message.webviewLabel, "main");
    EXPECT_EQ(std::get<json>(call.message.payload), json({{"name", "veltaro"}}));
    bridge_test::Answer answer = fixture.only_answer();
    EXPECT_EQ(answer.id, 7u);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, "connected");
}

// The wrong keys are the empty string, the key's first 19 characters, the key with one character
// added, and two other twenty-character strings. Each call is refused under its own id. A missing
// key and a numeric key are refused too, and the handler is never called.
TEST(CommandBridge, CallsWithoutTheRunsKeyNeverReachTheHandler) {
    const std::string key = bridge_test::kKey;
    const std::string wrong_keys[] = {"", key.substr(0, 19), key + "x", "0123456789abcdeABCDF",
                                      std::string(20, '0')};
    BridgeFixture fixture;
    fixture.behaviour = answer_with_status;
    for (const std::string& wrong : wrong_keys) {
        fixture.post(call_message(3, "vpn_status", {{"name", "veltaro"}}, wrong));
        bridge_test::Answer answer = fixture.only_answer();
        EXPECT_FALSE(answer.ok) << wrong;
        EXPECT_EQ(answer.id, 3u);
    }
    json no_key = call_message(4, "vpn_status");
    no_key.erase("key");
    fixture.post(no_key);
    EXPECT_FALSE(fixture.only_answer().ok);
    json number_key = call_message(5, "vpn_status");
    number_key["key"] = 12345;
    fixture.post(number_key);
    EXPECT_FALSE(fixture.only_answer().ok);
    EXPECT_TRUE(fixture.calls.empty());
}

// Names are matched exactly, so a trailing blank, a change of case, a prefix or an empty name is
// not found. The refusal repeats the name as it was sent.
TEST(CommandBridge, DeclinedCallsAreNotFoundWithTheNameAsSent) {
    BridgeFixture fixture;
    fixture.behaviour = [](shell::CommandCall&) { return false; };
    for (const std::string name : {"vpn_status ", "VPN_STATUS", "vpn_statu", ""}) {
        fixture.post(call_message(1, name));
        bridge_test::Answer answer = fixture.only_answer();
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.value, "Command " + name + " not found");
    }
}

// The other pages are a lookalike host, another host on the app scheme, the same host over http,
// about:blank and no page at all. Own commands are refused from every one of them with the ACL
// text. A fresh fixture for each page keeps only_answer to that page's single call.
TEST(CommandBridge, TheOwnCommandsOfOtherPagesAreRefused) {
    const char* pages[] = {
        "https://example.com/index.html",
        "app://localhost.evil/index.html",
        "app://other/index.html",
        "http://localhost/index.html",
        "about:blank",
        "",
    };
    for (const char* page : pages) {
        BridgeFixture fixture;
        fixture.behaviour = answer_with_status;
        fixture.post(call_message(2, "connect_vpn", {{"config", "x"}, {"name", "veltaro"}}), page);
        bridge_test::Answer answer = fixture.only_answer();
        EXPECT_FALSE(answer.ok) << page;
        EXPECT_EQ(answer.value, "Command connect_vpn not allowed by ACL") << page;
        EXPECT_TRUE(fixture.calls.empty()) << page;
    }
}

// Every plugin:group|command name needs a grant. "plugin:channel|fetch " with its trailing blank
// is not the exempt fetch, so it is refused like the rest.
TEST(CommandBridge, BuiltInCommandsAreRefusedWithoutAGrant) {
    const char* commands[] = {
        "plugin:resources|close",
        "plugin:window|title",
        "plugin:window|set_title",
        "plugin:window|start_dragging",
        "plugin:window|internal_toggle_maximize",
        "plugin:app|version",
        "plugin:app|app_hide",
        "plugin:webview|webview_size",
        "plugin:webview|set_webview_size",
        "plugin:tray|new",
        "plugin:channel|fetch ",
    };
    BridgeFixture fixture;
    fixture.behaviour = answer_with_status;
    for (const std::string command : commands) {
        fixture.post(call_message(9, command));
        bridge_test::Answer answer = fixture.only_answer();
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.value, "Command " + command + " not allowed by ACL");
    }
    EXPECT_TRUE(fixture.calls.empty());
}

// checkOwnCommands makes own commands from the own page need a grant as well, and this table holds
// none.
TEST(CommandBridge, CheckingOwnCommandsSubjectsThemToTheGrants) {
    shell::CommandPermissionTable table;
    table.grants.checkOwnCommands = true;
    BridgeFixture fixture(table);
    fixture.behaviour = answer_with_status;
    fixture.post(call_message(1, "vpn_status", {{"name", "veltaro"}}));
    EXPECT_EQ(fixture.only_answer().value, "Command vpn_status not allowed by ACL");
    EXPECT_TRUE(fixture.calls.empty());
}

TEST(CommandBridge, AGrantLetsItsRemotePageThroughWithThePermission) {
    shell::CommandPermissionTable table;
    auto pattern = shell::parse_url_pattern("https://example.com/*");
    ASSERT_TRUE(pattern.ok());
    table.grants.allowedCommandGrants["connect_vpn"].push_back(
        {"allow-connect-vpn", {"main"}, {}, pattern.value(), {}});
    BridgeFixture fixture(table);
    fixture.behaviour = answer_with_status;

    fixture.post(call_message(1, "connect_vpn"), "https://example.com/app");
    EXPECT_TRUE(fixture.only_answer().ok);
    ASSERT_EQ(fixture.calls.size(), 1u);
    ASSERT_EQ(fixture.calls.front().acl.size(), 1u);
    EXPECT_EQ(fixture.calls.front().acl.front().identifier, "allow-connect-vpn");

    fixture.post(call_message(2, "connect_vpn"), "https://example.com/app", "other");
    EXPECT_EQ(fixture.only_answer().value, "Command connect_vpn not allowed by ACL");
    fixture.post(call_message(3, "connect_vpn"), "https://evil.org/app");
    EXPECT_EQ(fixture.only_answer().value, "Command connect_vpn not allowed by ACL");
    EXPECT_EQ(fixture.calls.size(), 1u);
}

// With a grant for window "main", the built-in call passes the gate and reaches the window group.
// From a caller labelled "other" it is refused before any group sees it.
TEST(CommandBridge, AGrantedBuiltInCommandReachesItsGroup) {
    shell::CommandPermissionTable table;
    table.grants.allowedCommandGrants["plugin:window|title"].push_back(
        {"allow-title", {"main"}, {}, std::nullopt, {}});
    BridgeFixture fixture(table);
    fixture.post(call_message(1, "plugin:window|title"));
    // The window group runs no command in this shell, so it declines.
    EXPECT_EQ(fixture.only_answer().value, "Command plugin:window|title not found");
    fixture.post(call_message(2, "plugin:window|title"), bridge_test::kOwnPage, "other");
    EXPECT_EQ(fixture.only_answer().value, "Command plugin:window|title not allowed by ACL");
}

// A datum can be fetched once: the first fetch answers with it and removes it, and the second gets
// the no-data text naming the id. Byte data comes back as base64 with the bytes flag set, here to
// a remote page, since the fetch skips the gate. An id that is missing, a string, negative or
// fractional, and args that are an array, all fail with text naming `id`. No fetch ever reaches
// the program's handler.
TEST(CommandBridge, TheChannelDataFetchPassesAndHandsDataOverOnce) {
    BridgeFixture fixture;
    std::uint64_t id = fixture.bridge.channel_data().put(json{{"progress", 3}});
    fixture.post(call_message(1, "plugin:channel|fetch", {{"id", id}}));
    bridge_test::Answer answer = fixture.only_answer();
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.value, json({{"progress", 3}}));

    fixture.post(call_message(2, "plugin:channel|fetch", {{"id", id}}));
    answer = fixture.only_answer();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, "no channel data with id " + std::to_string(id));

    // From a page the shell does not serve, too: the fetch passes the gate whatever the grants.
    std::uint64_t bytes_id =
        fixture.bridge.channel_data().put(std::vector<std::uint8_t>{0, 1, 254, 255});
    fixture.post(call_message(3, "plugin:channel|fetch", {{"id", bytes_id}}),
                 "https://example.com/");
    answer = fixture.only_answer();
    EXPECT_TRUE(answer.ok);
    EXPECT_TRUE(answer.bytes);
    EXPECT_EQ(shell::base64_decode(answer.value.get<std::string>()),
              (std::vector<std::uint8_t>{0, 1, 254, 255}));

    for (const json& args :
         {json::object(), json{{"id", "1"}}, json{{"id", -1}}, json{{"id", 1.5}}, json::array()}) {
        fixture.post(call_message(4, "plugin:channel|fetch", args));
        answer = fixture.only_answer();
        EXPECT_FALSE(answer.ok) << args.dump();
        EXPECT_NE(answer.value.get<std::string>().find("`id`"), std::string::npos);
    }
    EXPECT_TRUE(fixture.calls.empty());
}

// A message with a "bytes" field in place of args gives the handler a byte payload decoded from
// base64, and its headers are passed through.
TEST(CommandBridge, ABytesPayloadReachesTheHandlerAsBytes) {
    BridgeFixture fixture;
    fixture.behaviour = answer_with_status;
    fixture.post(json{{"id", 1},
                      {"key", bridge_test::kKey},
                      {"cmd", "upload"},
                      {"bytes", "AP8="},
                      {"headers", {{"Content-Kind", "raw"}}}});
    ASSERT_EQ(fixture.calls.size(), 1u);
    const auto& message = fixture.calls.front().message;
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(message.payload),
              (std::vector<std::uint8_t>{0x00, 0xFF}));
    EXPECT_EQ(message.headers.at("Content-Kind"), "raw");
    EXPECT_TRUE(fixture.only_answer().ok);
}

// Only the first answer counts, so the reject that follows the resolve is ignored.
TEST(CommandBridge, EveryCallIsAnsweredExactlyOnce) {
    BridgeFixture fixture;
    fixture.behaviour = [](shell::CommandCall& call) {
        call.responder.resolve("first");
        call.responder.reject("second");
        return true;
    };
    fixture.post(call_message(1, "vpn_status"));
    EXPECT_EQ(fixture.only_answer().value, "first");

    // A handler that answers and still declines keeps its answer.
    fixture.behaviour = [](shell::CommandCall& call) {
        call.responder.reject("its own failure");
        return false;
    };
    fixture.post(call_message(2, "vpn_status"));
    EXPECT_EQ(fixture.only_answer().value, "its own failure");

    // A handler that takes the call and forgets to answer does not leave the page waiting.
    fixture.behaviour = [](shell::CommandCall&) { return true; };
    fixture.post(call_message(3, "vpn_status"));
    bridge_test::Answer forgotten = fixture.only_answer();
    EXPECT_FALSE(forgotten.ok);
    EXPECT_EQ(forgotten.value, "Command vpn_status ended without an answer");
}

TEST(CommandBridge, AnswersAreDataThatCannotEndTheScript) {
    const std::string hostile = "</script><script>alert(1)</script>\u2028\u2029'\"\\\n\x01&`${x}";
    BridgeFixture fixture;
    fixture.behaviour = [&](shell::CommandCall& call) {
        call.responder.reject(hostile);
        return true;
    };
    fixture.post(call_message(1, "connect_vpn"));
    ASSERT_EQ(fixture.scripts.size(), 1u);
    const std::string& script = fixture.scripts.front();
    // The script carries the answer as one JSON literal inside a call. Taking the text after the
    // first '(' and dropping the final two characters isolates that literal.
    std::string literal = script.substr(script.find('(') + 1);
    literal = literal.substr(0, literal.size() - 2);
    // None of these may appear raw in the literal, so it cannot close a script tag, start markup
    // or hold a line terminator.
    for (const std::string raw : {"<", ">", "&", "'", "\n", "\x01", "\u2028", "\u2029"}) {
        EXPECT_EQ(literal.find(raw), std::string::npos) << "raw " << json(raw).dump();
    }
    // The quotes inside are escaped: the literal is one string from start to end.
    EXPECT_EQ(literal.find('"', 1), literal.size() - 1);
    // The escaping loses nothing: the decoded answer equals the original text.
    EXPECT_EQ(fixture.only_answer().value, hostile);
}

// Each invalid byte becomes one U+FFFD, so the two bytes here give two replacements.
TEST(CommandBridge, TextThatIsNotUtf8IsAnsweredWithReplacements) {
    BridgeFixture fixture;
    fixture.behaviour = [](shell::CommandCall& call) {
        call.responder.reject(std::string("bad \xff\xfe byte"));
        return true;
    };
    fixture.post(call_message(1, "connect_vpn"));
    bridge_test::Answer answer = fixture.only_answer();
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, "bad \uFFFD\uFFFD byte");
}

}  // namespace
