#pragma once
// The native side's tunnel commands. Each runs its tool to the end on the calling thread.
#include <string>

#include "tunnel/command_result.hpp"

namespace veltaro {

// Writes the configuration to the tunnel's file and installs the tunnel service with it.
CommandResult connect_vpn(const std::string& config, const std::string& name);

// Removes the tunnel service. A removal that the tool refuses (a non-zero exit) fails with its
// exit status, since the tunnel may still run.
CommandResult disconnect_vpn(const std::string& name);

// "connected" while the tunnel service is running, else "disconnected".
CommandResult vpn_status(const std::string& name);

}  // namespace veltaro
