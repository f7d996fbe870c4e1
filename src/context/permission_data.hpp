#pragma once
#include "shell/permissions.hpp"

namespace veltaro {

// The permission table of the shell's built-in commands: the full catalogue, no grants.
shell::CommandPermissionTable build_command_permissions();

}  // namespace veltaro
