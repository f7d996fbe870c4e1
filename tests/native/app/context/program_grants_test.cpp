// The program's own grant table before the command gate: only its own commands and the
// channel-data fetch pass, and its own commands only from its own pages.
#include <gtest/gtest.h>

#include "context/permission_data.hpp"
#include "support/gate_callers.hpp"

namespace {

using namespace gate_callers;
using shell::GrantTable;

TEST(CommandGate, TheProgramsOwnGrantsLetOnlyItsOwnCommandsAndTheFetchThrough) {
    // The test checks the same table the program builds for its command gate.
    const GrantTable grants = veltaro::build_command_permissions().grants;
    struct Case {
        const char* command;
        From from;
        Verdict expected;
    };
    // Own commands pass under any name but only from own pages; plugin commands are refused except
    // exactly "plugin:channel|fetch", which passes from a remote page too, while a trailing blank
    // or a capital letter is refused, so the match is exact and case-sensitive.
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
        // Each failure names the command and the page it came from.
        EXPECT_EQ(verdict(grants, c.command, c.from), c.expected)
            << c.command << " from " << c.from.caller.pageUrl;
    }
}

}  // namespace
