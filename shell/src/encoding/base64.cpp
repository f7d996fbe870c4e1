/*
 * Encodes bytes as standard padded Base64 and decodes such text back strictly. A 256-entry table
 * built at compile time maps each byte to its alphabet index, or to -1 for bytes outside the
 * alphabet. Decoding therefore looks each character up once. A wrong length, a foreign character
 * or stray bits under the padding rejects the whole text.
 */
#include "encoding/base64.hpp"

#include <array>

namespace shell {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kNotInAlphabet = -1;

// Every entry starts as -1, and only the 64 alphabet characters receive their index.
constexpr std::array<int, 256> make_values() {
    std::array<int, 256> values{};
    values.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return values;
}

constexpr std::array<int, 256> kValues = make_values();

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Every started group of three bytes takes four characters, so two bytes reserve 4.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Each full group packs three bytes into 24 bits and writes four 6-bit digits, highest first.
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // The bytes 0x4D 0x61 leave rest 2, giving n = 0x4D6100 and the digits 19, 22, 4, so the
    // output is "TWE=".
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        std::uint32_t n = bytes[i] << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
    // Empty text passes this check and decodes to an empty vector.
    if (text.size() % 4 != 0)
        return std::nullopt;
    // Padding is counted only at the end. An '=' elsewhere is not in the alphabet and fails the
    // lookup below.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=')
        ++padding;

    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Only the last group can be short: one '=' leaves 3 digits, which give 2 bytes, and two
        // '=' leave 2 digits, which give 1 byte.
        std::size_t digits = last ? 4 - padding : 4;
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int value = 0;
            if (k < digits) {
                value = kValues[static_cast<unsigned char>(text[i + k])];
                if (value == kNotInAlphabet)
                    return std::nullopt;
            }
            n = (n << 6) | static_cast<std::uint32_t>(value);
        }
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (digits > 2)
            out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (digits > 3)
            out.push_back(static_cast<std::uint8_t>(n));
        // Bits that the padding drops must be zero, so every text has one decoding.
        if (digits == 2 && (n & 0xFFFF) != 0)
            return std::nullopt;
        // "TWF=" decodes to n = 0x4D6140, whose low byte 0x40 is not zero, so it is rejected while
        // "TWE=" is accepted.
        if (digits == 3 && (n & 0xFF) != 0)
            return std::nullopt;
    }
    return out;
}

}  // namespace shell
