#pragma once
#include <string_view>

namespace shell {

// Whether `text` matches `pattern` as a whole, where "*" stands for any run of characters
// (also none) and every other character for itself.
[[nodiscard]] bool wildcard_match(std::string_view pattern, std::string_view text);

}  // namespace shell
