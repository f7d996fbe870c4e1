#include "platform/process.hpp"
#include "tunnel/tunnel_commands.hpp"
#include "tunnel/tunnel_messages.hpp"
#include "tunnel/tunnel_names.hpp"

namespace veltaro {

CommandResult vpn_status(const std::string& name) {
    auto run = platform::run_program_captured(
        tunnel::kServiceControlTool, {std::string(tunnel::kQueryVerb), tunnel::service_name(name)},
        tunnel::kQueryDeadline);
    if (!run && run.failure().kind == platform::RunFailure::ResultUnknown) {
        return fail_with(tunnel::messages::tool_result_unknown(
            tunnel::messages::kServiceControlToolLabel, run.error_text()));
    }
    if (!run)
        return fail_with(run.error_text());
    // Only the output counts, not its error output or exit code. The word is ASCII, and
    // decoding never turns ASCII bytes into anything else, so the raw bytes are searched.
    const bool running =
        run.value().standardOutput.find(tunnel::kRunningState) != std::string::npos;
    return succeed_with(
        std::string(running ? tunnel::kStatusConnected : tunnel::kStatusDisconnected));
}

}  // namespace veltaro
