/*
 * Decides, from the grant table alone, whether a page's command call may run. A local call of the
 * program's own command passes straight through unless the grants ask for own commands to be
 * checked. A channel-data fetch is always allowed, and a denied command is always refused.
 * Otherwise the permission of each allowed grant that applies to the caller is collected, and the
 * call is refused when none applies.
 */
#include "bridge/command_gate.hpp"

#include <algorithm>

#include "bridge/page_scripts.hpp"
#include "url/wildcard.hpp"

namespace shell {
namespace {

bool any_matches(const std::vector<std::string>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return wildcard_match(pattern, label); });
}

}  // namespace

// A grant must match the window or webview label by wildcard. A grant without a remote pattern
// applies only to local pages; one with a pattern applies only to remote pages whose address
// matches it. For example, a grant for window "main" with no pattern, called from "main" on a
// remote page, does not apply.
bool grant_applies(const CommandGrant& grant, const CallerInfo& caller, bool local_page) {
    bool covers_caller = any_matches(grant.windows, caller.windowLabel) ||
                         any_matches(grant.webviews, caller.webviewLabel);
    if (!covers_caller)
        return false;
    if (!grant.remote)
        return local_page;
    return !local_page && url_pattern_matches(*grant.remote, caller.pageUrl);
}

GateDecision decide_command(const GrantTable& grants, std::string_view command,
                            const CallerInfo& caller, bool local_page) {
    using Verdict = GateDecision::Verdict;
    if (local_page && !command.starts_with(kPluginPrefix) && !grants.checkOwnCommands) {
        return {Verdict::OwnCommand, {}};
    }
    // This is tested before denials, so no denial can refuse the channel-data fetch.
    if (command == kChannelDataCommand)
        return {Verdict::Allowed, {}};
    // Any denial of the command refuses it, whoever it names.
    if (grants.denied_grants(command) != nullptr)
        return {Verdict::Refused, {}};

    GateDecision decision;
    if (const std::vector<CommandGrant>* allowed = grants.allowed_grants(command)) {
        for (const CommandGrant& grant : *allowed) {
            if (grant_applies(grant, caller, local_page))
                decision.acl.push_back({grant.permission});
        }
    }
    // For example, two applying grants give an acl of two entries and Allowed; none gives Refused.
    decision.verdict = decision.acl.empty() ? Verdict::Refused : Verdict::Allowed;
    return decision;
}

std::string refusal_text(std::string_view command) {
    return "Command " + std::string(command) + " not allowed by ACL";
}

}  // namespace shell
