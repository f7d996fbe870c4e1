/*
 * Reports this platform's name as the fixed string "windows".
 */
#include "platform/os_name.hpp"

namespace platform {

std::string_view os_name() {
    return "windows";
}

}  // namespace platform
