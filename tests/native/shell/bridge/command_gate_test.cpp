// The command gate's decisions from the grant table alone: own commands, denials, and grants by
// window, webview and page. The program's own table is held to the gate in app/context/.
#include <gtest/gtest.h>

#include "bridge/command_gate.hpp"
#include "support/gate_callers.hpp"

namespace {

using namespace gate_callers;
using shell::CallerInfo;
using shell::CommandGrant;
using shell::GrantTable;

// Builds a grant without a URL pattern, which covers only the shell's own page.
CommandGrant local_grant(std::vector<std::string> windows, std::vector<std::string> webviews = {}) {
    return CommandGrant{"allow-it", std::move(windows), std::move(webviews), std::nullopt, {}};
}

// Builds a grant with a URL pattern for remote pages; a pattern that does not parse fails the
// test.
CommandGrant remote_grant(std::vector<std::string> windows, const char* pattern) {
    auto parsed = shell::parse_url_pattern(pattern);
    EXPECT_TRUE(parsed.ok()) << pattern;
    return CommandGrant{"allow-it", std::move(windows), {}, parsed.value(), {}};
}

// With checkOwnCommands set, vpn_status is refused until a grant names the caller's window. It is
// still refused for a window the grant does not name.
TEST(CommandGate, CheckingOwnCommandsRefusesThemWithoutAGrant) {
    GrantTable grants;
    grants.checkOwnCommands = true;
    EXPECT_EQ(verdict(grants, "vpn_status", kOwnMain), Verdict::Refused);
    grants.allowedCommandGrants["vpn_status"].push_back(local_grant({"main"}));
    EXPECT_EQ(verdict(grants, "vpn_status", kOwnMain), Verdict::Allowed);
    EXPECT_EQ(verdict(grants, "vpn_status", kOwnOther), Verdict::Refused);
}

// decide_command returns the matching grants in acl along with the verdict. The grant covers only
// the command it is filed under, and only on the local page.
TEST(CommandGate, AnAllowedGrantCoversOnlyTheWindowsItNames) {
    GrantTable grants;
    grants.allowedCommandGrants["plugin:window|title"].push_back(local_grant({"main"}));
    shell::GateDecision decision =
        shell::decide_command(grants, "plugin:window|title", kOwnMain.caller, kOwnMain.localPage);
    EXPECT_EQ(decision.verdict, Verdict::Allowed);
    ASSERT_EQ(decision.acl.size(), 1u);
    EXPECT_EQ(decision.acl.front().identifier, "allow-it");
    EXPECT_EQ(verdict(grants, "plugin:window|title", kOwnOther), Verdict::Refused);
    EXPECT_EQ(verdict(grants, "plugin:window|set_title", kOwnMain), Verdict::Refused);
    EXPECT_EQ(verdict(grants, "plugin:window|title", kRemoteMain), Verdict::Refused);
}

TEST(CommandGate, GrantsMatchLabelsByWildcardAndPagesByOrigin) {
    struct Case {
        CommandGrant grant;
        From from;
        bool applies;
    };
    const Case cases[] = {
        {local_grant({"main*"}), {{"main-2", "x", "app://localhost/"}, true}, true},
        {local_grant({"main*"}), {{"side", "x", "app://localhost/"}, true}, false},
        {local_grant({}, {"panel"}), {{"side", "panel", "app://localhost/"}, true}, true},
        {local_grant({}, {"panel"}), {{"side", "panels", "app://localhost/"}, true}, false},
        {local_grant({"*"}), {{"any", "any", "app://localhost/"}, true}, true},
        {local_grant({"*"}), {{"any", "any", "https://example.com/"}, false}, false},
        {remote_grant({"*"}, "https://example.com/*"),
         {{"a", "a", "https://example.com/x"}, false},
         true},
        {remote_grant({"*"}, "https://example.com/*"),
         {{"a", "a", "https://other.com/x"}, false},
         false},
        // A remote grant never covers the shell's own page.
        {remote_grant({"*"}, "app://localhost/*"), {{"a", "a", "app://localhost/x"}, true}, false},
        {remote_grant({"main"}, "https://*.example.com"),
         {{"main", "main", "https://a.example.com/"}, false},
         true},
    };
    for (const Case& c : cases) {
        const CallerInfo& caller = c.from.caller;
        EXPECT_EQ(shell::grant_applies(c.grant, caller, c.from.localPage), c.applies)
            << caller.windowLabel << "/" << caller.webviewLabel << " at " << caller.pageUrl;
    }
}

// A denial that matches the caller refuses the command even when a matching allow exists.
TEST(CommandGate, ADeniedGrantWinsOverAnAllowedOne) {
    GrantTable grants;
    grants.allowedCommandGrants["plugin:window|title"].push_back(local_grant({"main"}));
    grants.deniedCommandGrants["plugin:window|title"].push_back(local_grant({"main"}));
    EXPECT_EQ(verdict(grants, "plugin:window|title", kOwnMain), Verdict::Refused);
    // A denial refuses the command whoever it names.
    grants.deniedCommandGrants["plugin:window|title"] = {local_grant({"other"})};
    EXPECT_EQ(verdict(grants, "plugin:window|title", kOwnMain), Verdict::Refused);
    // It does not reach the program's own commands from its own page, nor the fetch.
    grants.deniedCommandGrants["vpn_status"].push_back(local_grant({"*"}));
    grants.deniedCommandGrants["plugin:channel|fetch"].push_back(local_grant({"*"}));
    EXPECT_EQ(verdict(grants, "vpn_status", kOwnMain), Verdict::OwnCommand);
    EXPECT_EQ(verdict(grants, "plugin:channel|fetch", kOwnMain), Verdict::Allowed);
}

// The refusal text repeats the command exactly as it was received.
TEST(CommandGate, RefusalNamesTheCommandAsReceived) {
    EXPECT_EQ(shell::refusal_text("plugin:resources|close"),
              "Command plugin:resources|close not allowed by ACL");
}

}  // namespace
