/*
 * Encodes bytes as Z85 text: every four bytes become five characters from the 85-character
 * alphabet.
 */
#include "encoding/z85.hpp"

namespace shell {
namespace {

constexpr char kAlphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

}  // namespace

std::string z85_encode(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    // Only whole groups of four are read, so trailing bytes beyond a multiple of four give no
    // output.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::uint32_t value = (std::uint32_t{bytes[i]} << 24) |
                              (std::uint32_t{bytes[i + 1]} << 16) |
                              (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
        char group[5];
        // Digits are filled from the right, least significant first. Since 85^5 exceeds 2^32, five
        // digits hold any group; the bytes 0, 0, 0, 0 give "00000".
        for (int digit = 4; digit >= 0; --digit) {
            group[digit] = kAlphabet[value % 85];
            value /= 85;
        }
        text.append(group, 5);
    }
    return text;
}

}  // namespace shell
