// Messages that do not follow the protocol: dropped, or refused when they carry an id.
#include <gtest/gtest.h>

#include "support/bridge_fixture.hpp"

namespace {

using bridge_test::BridgeFixture;
using bridge_test::call_message;
using nlohmann::json;

// Built once, on first use, by a lambda that fills a function-local static pointer, and shared by
// every test here. Its behaviour resolves each call it receives with null and reports it handled,
// so any call that gets past the bridge's checks would leave a record in calls and an answer in
// scripts.
BridgeFixture& answering_fixture() {
    static BridgeFixture* fixture = [] {
        auto* made = new BridgeFixture;
        made->behaviour = [](shell::CommandCall& call) {
            call.responder.resolve(nullptr);
            return true;
        };
        return made;
    }();
    // Both lists are cleared on every fetch, so each case is judged only by what its own post
    // produced; without this, a record left by one case would fail the checks of the next.
    fixture->calls.clear();
    fixture->scripts.clear();
    return *fixture;
}

// Each text here lacks an id the bridge can answer to, so nothing may come back: no script for the
// page and no call for the handler.
TEST(MalformedMessage, WithoutAUsableIdItIsDropped) {
    json no_id = call_message(1, "vpn_status");
    no_id.erase("id");
    // The valid message is serialised once so the last four cases can put a raw NUL after it,
    // before it or inside it; each must still be dropped, even when everything before the NUL
    // parses whole.
    const std::string valid = call_message(1, "vpn_status", {{"name", "veltaro"}}).dump();
    const std::string texts[] = {
        "",
        "not json",
        "{\"id\": 1, \"key\": ",  // cut short
        "[1, 2, 3]",
        "\"text\"",
        "null",
        no_id.dump(),
        json{{"id", -1}, {"key", bridge_test::kKey}, {"cmd", "x"}, {"args", {}}}.dump(),
        json{{"id", 1.5}, {"key", bridge_test::kKey}, {"cmd", "x"}, {"args", {}}}.dump(),
        json{{"id", "1"}, {"key", bridge_test::kKey}, {"cmd", "x"}, {"args", {}}}.dump(),
        json{{"id", 9007199254740992ull}, {"key", bridge_test::kKey}, {"cmd", "x"}, {"args", {}}}
            .dump(),
        std::string("{\"id\": 1, \"cmd\": \"\xff\"}"),  // not UTF-8
        // A raw NUL anywhere: the message before it is whole and valid.
        valid + std::string("\0tail", 5),
        valid + std::string(1, '\0'),
        std::string(1, '\0') + valid,
        valid.substr(0, 10) + std::string(1, '\0') + valid.substr(10),
    };
    for (const std::string& text : texts) {
        BridgeFixture& fixture = answering_fixture();
        fixture.post(text);
        EXPECT_TRUE(fixture.scripts.empty()) << text;
        EXPECT_TRUE(fixture.calls.empty()) << text;
    }
}

// Every message here keeps id 5, so the bridge can and must answer it: one refusal carrying that
// id and the malformed prefix, with the handler never reached.
TEST(MalformedMessage, WithAnIdItIsRefusedWithoutReachingTheHandler) {
    // Starts from a well-formed call, sets each changed field, then erases each removed one;
    // removals run last, so a key listed in both ends up absent.
    auto with = [](std::initializer_list<std::pair<const std::string, json>> changes,
                   std::initializer_list<const char*> removed = {}) {
        json message = call_message(5, "vpn_status", {{"name", "veltaro"}});
        for (const auto& [key, value] : changes) message[key] = value;
        for (const char* key : removed) message.erase(key);
        return message;
    };
    const json messages[] = {
        with({}, {"cmd"}),
        with({{"cmd", 42}}),
        with({{"cmd", nullptr}}),
        with({}, {"args"}),                   // neither args nor bytes
        with({{"bytes", "AAAA"}}),            // both
        with({{"bytes", "AA=A"}}, {"args"}),  // not Base64
        with({{"bytes", "AAA"}}, {"args"}),   // not Base64
        with({{"bytes", 12}}, {"args"}),
        with({{"headers", "x"}}),
        with({{"headers", {{"a", 1}}}}),
        with({{"extra", true}}),  // unknown field
        with({{"key", json::array()}}),
    };
    for (const json& message : messages) {
        BridgeFixture& fixture = answering_fixture();
        fixture.post(message);
        EXPECT_TRUE(fixture.calls.empty()) << message.dump();
        bridge_test::Answer answer = fixture.only_answer();
        EXPECT_EQ(answer.id, 5u) << message.dump();
        EXPECT_FALSE(answer.ok) << message.dump();
        EXPECT_TRUE(answer.value.get<std::string>().starts_with("malformed command message: "))
            << answer.value;
    }
}

// The args value is 200000 arrays deep, yet the message is still refused under id 8 rather than
// crashing, so the id is read even when the nesting is too deep to serve.
TEST(MalformedMessage, DeepNestingIsRefusedWithoutAcrash) {
    std::string nested = std::string(200000, '[') + std::string(200000, ']');
    std::string text = "{\"id\": 8, \"key\": \"" + std::string(bridge_test::kKey) +
                       "\", \"cmd\": \"vpn_status\", \"args\": " + nested + "}";
    BridgeFixture& fixture = answering_fixture();
    fixture.post(text);
    EXPECT_TRUE(fixture.calls.empty());
    bridge_test::Answer answer = fixture.only_answer();
    EXPECT_EQ(answer.id, 8u);
    EXPECT_FALSE(answer.ok);

    // Without a usable id even the deepest text is simply dropped.
    fixture.post(std::string(1000000, '['));
    // A million open brackets with no id must add no script for the page.
    EXPECT_TRUE(fixture.scripts.empty());
}

// A 16 MiB string argument is served whole: one call reaches the handler, its config keeps every
// byte, and the answer is a success.
TEST(MalformedMessage, AHugeButWellFormedMessageIsServed) {
    BridgeFixture& fixture = answering_fixture();
    std::string config(16 * 1024 * 1024, 'k');
    fixture.post(call_message(6, "connect_vpn", {{"config", config}, {"name", "veltaro"}}));
    ASSERT_EQ(fixture.calls.size(), 1u);
    // get_ref reads the string in place instead of copying all 16 MiB of it.
    EXPECT_EQ(std::get<json>(fixture.calls.front().message.payload)
                  .at("config")
                  .get_ref<const std::string&>()
                  .size(),
              config.size());
    EXPECT_TRUE(fixture.only_answer().ok);
}

// Wraps an empty object in 100 layers of {"inner": ...}; that depth must still be served, which
// puts the bridge's nesting limit somewhere between this and the 200000 refused above.
TEST(MalformedMessage, NestingWithinTheLimitIsServed) {
    json args = json::object();
    for (int depth = 0; depth < 100; ++depth) args = json{{"inner", args}};
    BridgeFixture& fixture = answering_fixture();
    fixture.post(call_message(1, "vpn_status", args));
    EXPECT_EQ(fixture.calls.size(), 1u);
    EXPECT_TRUE(fixture.only_answer().ok);
}

}  // namespace
