#include "platform/process.hpp"
#include "tunnel/tunnel_commands.hpp"
#include "tunnel/tunnel_names.hpp"

namespace veltaro {

CommandResult vpn_status(const std::string& name) {
    auto run = platform::run_program_captured(
        tunnel::service_control_tool,
        {std::string(tunnel::query_verb), tunnel::service_name(name)});
    if (!run)
        return fail_with(run.error());
    // Only the output counts, not its error output or exit code. The word is ASCII, and
    // decoding never turns ASCII bytes into anything else, so the raw bytes are searched.
    const bool running =
        run.value().standardOutput.find(tunnel::running_state) != std::string::npos;
    return succeed_with(
        std::string(running ? tunnel::status_connected : tunnel::status_disconnected));
}

}  // namespace veltaro
