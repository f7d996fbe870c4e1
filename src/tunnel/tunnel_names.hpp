#pragma once
// The names the tunnel commands use on the system and hand to the tools.
#include <string>
#include <string_view>

#include "platform/windows_rules.hpp"

namespace veltaro::tunnel {

inline constexpr std::string_view config_folder_name = "Veltaro";
inline constexpr std::string_view config_file_suffix = ".conf";
inline constexpr std::string_view service_name_prefix = "WireGuardTunnel$";

inline constexpr std::string_view wireguard_tool = "wireguard.exe";
inline constexpr std::string_view install_switch = "/installtunnelservice";
inline constexpr std::string_view uninstall_switch = "/uninstalltunnelservice";

inline constexpr std::string_view service_control_tool = "sc";
inline constexpr std::string_view query_verb = "query";
inline constexpr std::string_view running_state = "RUNNING";

inline constexpr std::string_view status_connected = "connected";
inline constexpr std::string_view status_disconnected = "disconnected";

// The environment variable naming the user's roaming application-data folder.
inline constexpr std::string_view app_data_variable = "APPDATA";

inline std::string config_file_name(std::string_view tunnel_name) {
    return std::string(tunnel_name) + std::string(config_file_suffix);
}

inline std::string service_name(std::string_view tunnel_name) {
    return std::string(service_name_prefix) + std::string(tunnel_name);
}

// A name that would lead the configuration file out of its folder, or one that Windows cannot
// hold as a file's name (a device name such as CON would not even reach a file). The file
// belongs to Windows' tools, so every build refuses the same names.
inline bool is_refused_tunnel_name(std::string_view tunnel_name) {
    return platform::windows::is_unusable_file_name(tunnel_name);
}

}  // namespace veltaro::tunnel
