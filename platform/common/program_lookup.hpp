#pragma once
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

// Where a program named without a folder is found: the running executable's own folder, on
// Windows then the system folder and the Windows folder, then each non-empty absolute entry of
// PATH in order; never the current folder. The first place holding a file of that name wins.
// On Windows the name is looked for with ".exe" added when it has no dot. A name with a folder
// in it is used as it is. Fails with "program not found".
Result<std::string> find_program(std::string_view name);

}  // namespace platform
