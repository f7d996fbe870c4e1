#include "encoding/script_literal.hpp"

#include <cstdint>

namespace shell {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Always writes four hex digits. Every code point that reaches this function is at most 0xFFFD, so
// four are enough.
void append_unicode_escape(std::string& out, std::uint32_t unit) {
    out += "\\u";
    out += kHex[(unit >> 12) & 0xF];
    out += kHex[(unit >> 8) & 0xF];
    out += kHex[(unit >> 4) & 0xF];
    out += kHex[unit & 0xF];
}

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view text, std::uint32_t& code_point) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = 0;
    // minimum rejects overlong forms: two bytes that spell a code point below 0x80 give 0, and
    // each of those bytes then becomes U+FFFD.
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, code_point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, code_point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, code_point = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid.
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code_point = (code_point << 6) | (byte(i) & 0x3F);
    }
    bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    if (code_point < minimum || code_point > 0x10FFFF || surrogate)
        return 0;
    return length;
}

}  // namespace

std::string script_string_literal(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    while (!text.empty()) {
        std::uint32_t code_point = 0;
        std::size_t length = utf8_sequence_length(text, code_point);
        if (length == 0) {
            append_unicode_escape(out, 0xFFFD);
            text.remove_prefix(1);
            continue;
        }
        bool needs_escape = code_point < 0x20 || code_point == 0x7F || code_point == '"' ||
                            code_point == '\'' || code_point == '\\' || code_point == '<' ||
                            code_point == '>' || code_point == '&' || code_point == 0x2028 ||
                            code_point == 0x2029;
        if (needs_escape) {
            append_unicode_escape(out, code_point);
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    out += '"';
    return out;
}

}  // namespace shell
