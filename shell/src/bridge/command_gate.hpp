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

// Who is calling: taken from the webview itself, never from the message. The texts are only
// borrowed: nothing keeps a view of them past the call.
struct CallerInfo {
    std::string_view windowLabel;
    std::string_view webviewLabel;
    std::string_view pageUrl;  // the webview's current address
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

// `local_page`: the caller's page is one the shell serves itself.
[[nodiscard]] GateDecision decide_command(const GrantTable& grants, std::string_view command,
                                          const CallerInfo& caller, bool local_page);

// Whether the grant covers the caller's window or webview and its page.
[[nodiscard]] bool grant_applies(const CommandGrant& grant, const CallerInfo& caller,
                                 bool local_page);

// The answer to a refused call: "Command <name> not allowed by ACL".
std::string refusal_text(std::string_view command);

}  // namespace shell
