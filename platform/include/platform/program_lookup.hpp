#pragma once
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

// Where a program named without a folder is found: the running executable's own folder, then
// each non-empty absolute entry of PATH in order; never the current folder. The first place
// holding a file of that name wins. A name with a folder in it is used as it is.
// Fails with "program not found".
Result<std::string> find_program(std::string_view name);

}  // namespace platform
