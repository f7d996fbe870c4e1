#pragma once
// Every error text of the tunnel commands.
#include <string>
#include <string_view>

namespace veltaro::tunnel::messages {

std::string refused_tunnel_name();
std::string app_data_not_set();
std::string failed_writing_config(const std::string& system_error);
// The tool is not there: the text says where to get it.
std::string could_not_start_wireguard(const std::string& system_error);
// The tool is there, but the system would not start it.
std::string wireguard_refused_to_start(const std::string& system_error);
// The tool ran, but its end was taken by someone else: it may well have done its work.
std::string tool_result_unknown(std::string_view tool, const std::string& system_error);
std::string tunnel_tool_exited(const std::string& exit_status);
std::string failed_to_stop_tunnel(const std::string& system_error);

// How the messages name the tools.
inline constexpr std::string_view kWireguardToolLabel = "The WireGuard tool";
inline constexpr std::string_view kServiceControlToolLabel = "The service-control tool";

}  // namespace veltaro::tunnel::messages
