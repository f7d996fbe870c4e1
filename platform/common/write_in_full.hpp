#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

// One write of the system: takes some of the bytes and says how many.
using WriteStep = std::function<Result<std::size_t>(std::string_view rest)>;

// Repeats the step on the rest until every byte is taken; a step that takes none ends it with
// "failed to write whole buffer".
Result<void> write_in_full(std::string_view bytes, const WriteStep& write_some);

}  // namespace platform
