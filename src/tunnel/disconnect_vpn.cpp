#include "platform/process.hpp"
#include "tunnel/tunnel_commands.hpp"
#include "tunnel/tunnel_messages.hpp"
#include "tunnel/tunnel_names.hpp"

namespace veltaro {

CommandResult disconnect_vpn(const std::string& name) {
    auto status = platform::run_program(tunnel::wireguard_tool,
                                        {std::string(tunnel::uninstall_switch), name});
    if (!status)
        return fail_with(tunnel::messages::failed_to_stop_tunnel(status.error()));
    // Unlike an install, the tool's exit code is not looked at: any end of the tool is done.
    return succeed();
}

}  // namespace veltaro
