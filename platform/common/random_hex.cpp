/*
 * Draws the bytes from the system's generator and writes each one as two lower-case hex digits,
 * high nibble first.
 */
#include <vector>

#include "platform/random.hpp"

namespace platform {

Result<std::string> random_hex(std::size_t byte_count) {
    std::vector<std::uint8_t> bytes(byte_count);
    // A failed draw is passed on with its own text, and no partial hex is returned.
    if (auto drawn = fill_random(bytes); !drawn)
        return fail(drawn.error_text());
    constexpr char kHexDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xF];
    }
    return text;
}

}  // namespace platform
