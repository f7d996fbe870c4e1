#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "tunnel/tunnel_commands.hpp"
#include "tunnel/tunnel_messages.hpp"
#include "tunnel/tunnel_names.hpp"

namespace veltaro {
namespace {

// Only a missing tool is worth the install hint.
std::string run_failure_text(const platform::RunError& error) {
    using platform::RunFailure;
    switch (error.kind) {
        case RunFailure::NotFound:
            return tunnel::messages::could_not_start_wireguard(error.text);
        case RunFailure::NotStarted:
            return tunnel::messages::wireguard_refused_to_start(error.text);
        case RunFailure::TimedOut:
            return error.text;
        case RunFailure::ResultUnknown:
            return tunnel::messages::tool_result_unknown(tunnel::messages::kWireguardToolLabel,
                                                         error.text);
    }
    return error.text;
}

}  // namespace

CommandResult connect_vpn(const std::string& config, const std::string& name) {
    if (tunnel::is_refused_tunnel_name(name))
        return fail_with(tunnel::messages::refused_tunnel_name());

    // An empty or relative value would put the key file below whatever the current folder is.
    auto app_data = platform::get_env(std::string(tunnel::kAppDataVariable));
    if (!app_data || !platform::is_absolute_path(*app_data))
        return fail_with(tunnel::messages::app_data_not_set());

    // The file holds the tunnel's private key: the folder and the file are the user's alone.
    const std::string folder = platform::join_path(*app_data, tunnel::kConfigFolderName);
    if (auto made = platform::create_private_folders(folder); !made)
        return fail_with(made.error_text());

    const std::string file = platform::join_path(folder, tunnel::config_file_name(name));
    if (auto written = platform::write_private_file(file, config); !written) {
        return fail_with(tunnel::messages::failed_writing_config(written.error_text()));
    }

    auto status =
        platform::run_program(tunnel::kWireguardTool, {std::string(tunnel::kInstallSwitch), file},
                              tunnel::kInstallDeadline);
    if (!status)
        return fail_with(run_failure_text(status.failure()));
    if (!status.value().success()) {
        return fail_with(
            tunnel::messages::tunnel_tool_exited(platform::exit_status_text(status.value())));
    }
    return succeed();
}

}  // namespace veltaro
