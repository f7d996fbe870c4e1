// The program's own grant table before the command gate: only its own commands and the
// channel-data fetch pass, and its own commands only from its own pages.
#include <gtest/gtest.h>

#include "bridge/command_gate.hpp"
#include "context/permission_data.hpp"

namespace {

using shell::CallerInfo;
using shell::GrantTable;
using Verdict = shell::GateDecision::Verdict;

// A caller and whether its page is one the shell serves itself.
struct From {
    CallerInfo caller;
    bool localPage;
};

constexpr From kOwnMain{{"main", "main", "app://localhost/index.html"}, true};
constexpr From kOwnOther{{"other", "other", "app://localhost/index.html"}, true};
constexpr From kRemoteMain{{"main", "main", "https://example.com/app"}, false};

Verdict verdict(const GrantTable& grants, std::string_view command, const From& from) {
    return shell::decide_command(grants, command, from.caller, from.localPage).verdict;
}

TEST(CommandGate, TheProgramsOwnGrantsLetOnlyItsOwnCommandsAndTheFetchThrough) {
    const GrantTable grants = veltaro::build_command_permissions().grants;
    struct Case {
        const char* command;
        From from;
        Verdict expected;
    };
    const Case cases[] = {
        {"vpn_status", kOwnMain, Verdict::OwnCommand},
        {"connect_vpn", kOwnMain, Verdict::OwnCommand},
        {"anything_else", kOwnOther, Verdict::OwnCommand},
        {"connect_vpn", kRemoteMain, Verdict::Refused},
        {"plugin:resources|close", kOwnMain, Verdict::Refused},
        {"plugin:window|title", kOwnMain, Verdict::Refused},
        {"plugin:window|set_title", kOwnMain, Verdict::Refused},
        {"plugin:app|version", kOwnMain, Verdict::Refused},
        {"plugin:webview|webview_size", kOwnMain, Verdict::Refused},
        {"plugin:channel|fetch", kOwnMain, Verdict::Allowed},
        {"plugin:channel|fetch", kRemoteMain, Verdict::Allowed},
        {"plugin:channel|fetch ", kOwnMain, Verdict::Refused},
        {"plugin:Channel|fetch", kOwnMain, Verdict::Refused},
        {"plugin:", kOwnMain, Verdict::Refused},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verdict(grants, c.command, c.from), c.expected)
            << c.command << " from " << c.from.caller.pageUrl;
    }
}

}  // namespace
