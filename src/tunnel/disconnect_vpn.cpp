/*
 * Removes a tunnel's service by running the WireGuard tool with the uninstall switch and the
 * tunnel name, then turns the tool's outcome into a command result for the page.
 */
#include "platform/process.hpp"
#include "tunnel/tunnel_commands.hpp"
#include "tunnel/tunnel_messages.hpp"
#include "tunnel/tunnel_names.hpp"

namespace veltaro {

CommandResult disconnect_vpn(const std::string& name) {
    auto status =
        platform::run_program(tunnel::kWireguardTool, {std::string(tunnel::kUninstallSwitch), name},
                              tunnel::kUninstallDeadline);
    // Checked before the general failure: a tool whose end is unknown may still have removed the
    // tunnel, so it gets the result-unknown text rather than failed-to-stop.
    if (!status && status.failure().kind == platform::RunFailure::ResultUnknown) {
        return fail_with(tunnel::messages::tool_result_unknown(
            tunnel::messages::kWireguardToolLabel, status.error_text()));
    }
    // Any other run failure, such as a missing tool or a timeout, means the removal did not
    // happen.
    if (!status)
        return fail_with(tunnel::messages::failed_to_stop_tunnel(status.error_text()));
    // A removal the tool refused leaves the tunnel running: the page must not call it gone.
    if (!status.value().success()) {
        return fail_with(
            tunnel::messages::tunnel_tool_exited(platform::exit_status_text(status.value())));
    }
    return succeed();
}

}  // namespace veltaro
