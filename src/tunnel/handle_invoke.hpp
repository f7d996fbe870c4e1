#pragma once
#include "shell/invoke.hpp"

namespace veltaro {

// The program's handler for every command call that is not built in.
// Returns whether it knew the command; a known command is always answered.
bool handle_invoke(shell::CommandCall call);

}  // namespace veltaro
