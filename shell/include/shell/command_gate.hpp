#pragma once
// The command gate: decides, from the grants in force alone, whether a call may run.
#include <string>
#include <string_view>
#include <vector>

#include "shell/invoke.hpp"
#include "shell/permissions.hpp"

namespace shell {

// The prefix of every built-in command's name: "plugin:<group>|<command>".
inline constexpr std::string_view kPluginPrefix = "plugin:";

// Who is calling, as the shell knows it from the webview (never from the message).
struct GateCaller {
    std::string_view windowLabel;
    std::string_view webviewLabel;
    std::string_view pageUrl;
    bool local = false;  // the page is one the shell serves itself
};

struct GateDecision {
    enum class Verdict {
        OwnCommand,  // a local call of the program's own: straight to the invoke handler
        Allowed,     // passed the test
        Refused,
    };
    Verdict verdict = Verdict::Refused;
    // The permissions of the grants that let the call through.
    std::vector<ResolvedPermission> acl;
};

[[nodiscard]] GateDecision decide_command(const GrantTable& grants, std::string_view command,
                                          const GateCaller& caller);

// Whether the grant covers the caller's window or webview and its page.
[[nodiscard]] bool grant_applies(const CommandGrant& grant, const GateCaller& caller);

// The answer to a refused call: "Command <name> not allowed by ACL".
std::string refusal_text(std::string_view command);

}  // namespace shell
