#include "encoding/hex_byte.hpp"

#include <charconv>

namespace shell {

std::optional<std::uint8_t> hex_byte(std::string_view two_digits) {
    if (two_digits.size() != 2)
        return std::nullopt;
    // Unsigned, so that no sign is taken; base 16 takes no "0x" either.
    unsigned value = 0;
    const char* end = two_digits.data() + two_digits.size();
    auto [stop, error] = std::from_chars(two_digits.data(), end, value, 16);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

}  // namespace shell
