/*
 * Builds the tunnel commands' user-facing error texts, each a fixed phrase joined with the
 * system's or the tool's own text.
 */
#include "tunnel/tunnel_messages.hpp"

namespace veltaro::tunnel::messages {
namespace {

constexpr const char* kWireguardSite = "wireguard.com";

}  // namespace

std::string refused_tunnel_name() {
    // The escapes make the text show a backslash, a slash and a colon, each in quotes.
    return "Invalid tunnel name: it must not contain \"\\\", \"/\" or \":\".";
}

std::string app_data_not_set() {
    return "APPDATA not set";
}

std::string failed_writing_config(const std::string& system_error) {
    return "Failed writing config: " + system_error;
}

std::string could_not_start_wireguard(const std::string& system_error) {
    // The install hint differs by system: a site for Windows, and the tools package for Linux and
    // mac.
    return "Could not start the WireGuard tool (" + system_error +
           "). Install WireGuard (windows: " + kWireguardSite +
           "/install; linux/mac: wireguard-tools).";
}

std::string wireguard_refused_to_start(const std::string& system_error) {
    return "Could not start the WireGuard tool (" + system_error + ").";
}

std::string tool_result_unknown(std::string_view tool, const std::string& system_error) {
    // For example, the WireGuard label with text X gives "The WireGuard tool ran, but its result
    // is unknown (X)".
    return std::string(tool) + " ran, but its result is unknown (" + system_error + ")";
}

std::string tunnel_tool_exited(const std::string& exit_status) {
    // Every non-zero exit gets the same admin/root advice.
    return "Tunnel tool exited with status " + exit_status +
           ". Run the app with admin/root rights.";
}

std::string failed_to_stop_tunnel(const std::string& system_error) {
    return "Failed to stop tunnel: " + system_error;
}

}  // namespace veltaro::tunnel::messages
