#pragma once
// Callers to put before the command gate, and its verdict for one of them.
#include <string_view>

#include "bridge/command_gate.hpp"

namespace gate_callers {

using Verdict = shell::GateDecision::Verdict;

// A caller and whether its page is one the shell serves itself.
struct From {
    shell::CallerInfo caller;
    bool localPage;
};

inline constexpr From kOwnMain{{"main", "main", "app://localhost/index.html"}, true};
inline constexpr From kOwnOther{{"other", "other", "app://localhost/index.html"}, true};
inline constexpr From kRemoteMain{{"main", "main", "https://example.com/app"}, false};

inline Verdict verdict(const shell::GrantTable& grants, std::string_view command,
                       const From& from) {
    return shell::decide_command(grants, command, from.caller, from.localPage).verdict;
}

}  // namespace gate_callers
