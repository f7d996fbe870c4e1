#pragma once
#include <string>
#include <string_view>

#include "shell/permissions.hpp"

namespace veltaro {

// The permission table of the shell's built-in commands: the full catalogue, no grants.
shell::CommandPermissionTable build_command_permissions();

// The two permission identifiers of a command: "allow-" or "deny-" and the name with dashes.
std::string allow_identifier(std::string_view command);
std::string deny_identifier(std::string_view command);

}  // namespace veltaro
