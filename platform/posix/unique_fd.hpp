#pragma once
// Owns one file descriptor and closes it once.
#include <unistd.h>

#include "platform/unique_handle.hpp"

namespace platform::posix {

// No retry after EINTR: Linux has closed the descriptor already.
using UniqueFd = UniqueHandle<int, ::close, -1>;

}  // namespace platform::posix
