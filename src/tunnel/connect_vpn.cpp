#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "tunnel/tunnel_commands.hpp"
#include "tunnel/tunnel_messages.hpp"
#include "tunnel/tunnel_names.hpp"

namespace veltaro {

CommandResult connect_vpn(const std::string& config, const std::string& name) {
    if (tunnel::is_refused_tunnel_name(name))
        return fail_with(tunnel::messages::refused_tunnel_name());

    auto app_data = platform::get_env(std::string(tunnel::kAppDataVariable));
    if (!app_data)
        return fail_with(tunnel::messages::app_data_not_set());

    // The file holds the tunnel's private key: the folder and the file are the user's alone.
    const std::string folder = platform::join_path(*app_data, tunnel::kConfigFolderName);
    if (auto made = platform::create_private_folders(folder); !made)
        return fail_with(made.error());

    const std::string file = platform::join_path(folder, tunnel::config_file_name(name));
    if (auto written = platform::write_private_file(file, config); !written) {
        return fail_with(tunnel::messages::failed_writing_config(written.error()));
    }

    auto status =
        platform::run_program(tunnel::kWireguardTool, {std::string(tunnel::kInstallSwitch), file});
    if (!status)
        return fail_with(tunnel::messages::could_not_start_wireguard(status.error()));
    if (!status.value().success()) {
        return fail_with(
            tunnel::messages::tunnel_tool_exited(platform::exit_status_text(status.value())));
    }
    return succeed();
}

}  // namespace veltaro
