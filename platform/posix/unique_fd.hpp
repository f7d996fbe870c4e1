#pragma once
// Owns one file descriptor and closes it once.
#include <unistd.h>

#include "platform/unique_handle.hpp"

namespace platform::posix {

// No retry after EINTR: Linux has closed the descriptor already.
inline bool close_descriptor(int fd) noexcept {
    return ::close(fd) == 0;
}

using UniqueFd = UniqueHandle<int, close_descriptor, -1>;

}  // namespace platform::posix
