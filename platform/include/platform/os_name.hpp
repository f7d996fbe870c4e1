#pragma once
#include <string_view>

namespace platform {

// The operating system's name as the program tells it to its page: "linux" or "windows".
[[nodiscard]] std::string_view os_name();

}  // namespace platform
