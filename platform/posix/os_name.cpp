#include "platform/os_name.hpp"

namespace platform {

// The POSIX build is the Linux program.
std::string_view os_name() {
    return "linux";
}

}  // namespace platform
