#pragma once
// What a command gives back: success with nothing, success with a text, or an error text.
#include <optional>
#include <string>
#include <utility>

#include "platform/result.hpp"

namespace veltaro {

using CommandResult = platform::Result<std::optional<std::string>>;

inline CommandResult succeed() {
    return std::optional<std::string>();
}
inline CommandResult succeed_with(std::string text) {
    return std::optional<std::string>(std::move(text));
}
inline CommandResult fail_with(std::string text) {
    return platform::fail(std::move(text));
}

}  // namespace veltaro
