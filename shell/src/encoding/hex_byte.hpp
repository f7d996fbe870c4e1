#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace shell {

// The byte that two hex digits of either case write ("%2F" in an address, "a8" in a colour);
// nothing for any other text.
[[nodiscard]] std::optional<std::uint8_t> hex_byte(std::string_view two_digits);

}  // namespace shell
