#pragma once
// The names the tunnel commands use on the system and hand to the tools.
#include <chrono>
#include <string>
#include <string_view>

#include "platform/windows_rules.hpp"

namespace veltaro::tunnel {

inline constexpr std::string_view kConfigFolderName = "Veltaro";
inline constexpr std::string_view kConfigFileSuffix = ".conf";
inline constexpr std::string_view kServiceNamePrefix = "WireGuardTunnel$";

inline constexpr std::string_view kWireguardTool = "wireguard.exe";
inline constexpr std::string_view kInstallSwitch = "/installtunnelservice";
inline constexpr std::string_view kUninstallSwitch = "/uninstalltunnelservice";

inline constexpr std::string_view kServiceControlTool = "sc";
inline constexpr std::string_view kQueryVerb = "query";
inline constexpr std::string_view kRunningState = "RUNNING";

// How long each tool may run before it is killed. Installing starts the tunnel service and, on
// a first install, creates the network adapter: that can take tens of seconds on a slow or busy
// machine, and stopping it halfway leaves a half-made tunnel, so it gets two minutes; removal
// the same. A status query answers in milliseconds; it runs at start and while connected, and
// closing the window waits for it, so it gets ten seconds.
inline constexpr std::chrono::seconds kInstallDeadline{120};
inline constexpr std::chrono::seconds kUninstallDeadline{120};
inline constexpr std::chrono::seconds kQueryDeadline{10};

inline constexpr std::string_view kStatusConnected = "connected";
inline constexpr std::string_view kStatusDisconnected = "disconnected";

// The environment variable naming the user's roaming application-data folder.
inline constexpr std::string_view kAppDataVariable = "APPDATA";

inline std::string config_file_name(std::string_view tunnel_name) {
    return std::string(tunnel_name) + std::string(kConfigFileSuffix);
}

inline std::string service_name(std::string_view tunnel_name) {
    return std::string(kServiceNamePrefix) + std::string(tunnel_name);
}

// A name that would lead the configuration file out of its folder, or one that Windows cannot
// hold as a file's name (a device name such as CON would not even reach a file). The file
// belongs to Windows' tools, so every build refuses the same names.
inline bool is_refused_tunnel_name(std::string_view tunnel_name) {
    return platform::win32::is_unusable_file_name(tunnel_name);
}

}  // namespace veltaro::tunnel
