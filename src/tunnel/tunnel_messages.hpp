#pragma once
// Every error text of the tunnel commands.
#include <string>

namespace veltaro::tunnel::messages {

std::string refused_tunnel_name();
std::string app_data_not_set();
std::string failed_writing_config(const std::string& system_error);
std::string could_not_start_wireguard(const std::string& system_error);
std::string tunnel_tool_exited(const std::string& exit_status);
std::string failed_to_stop_tunnel(const std::string& system_error);

}  // namespace veltaro::tunnel::messages
