// Base64 for byte payloads, the script literal that carries answers, and hex bytes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "encoding/base64.hpp"
#include "encoding/hex_byte.hpp"
#include "encoding/script_literal.hpp"

namespace {

// Copies the characters of text byte for byte, so expected strings can be compared with decoded
// byte vectors; an empty view gives an empty vector.
std::vector<std::uint8_t> bytes_of(std::string_view text) {
    return {text.begin(), text.end()};
}

// Each pair is checked both ways: encoding must give exactly the text, and decoding that text must
// give back the bytes. The lengths cover each padding case: one byte left over gives two '=', two
// bytes give one, and three give none.
TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<std::string_view, std::string_view> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(shell::base64_encode(bytes_of(plain)), encoded);
        EXPECT_EQ(shell::base64_decode(encoded), bytes_of(plain)) << encoded;
    }
    // 0xff 0xfe 0x00 splits into the 6-bit groups 63, 63, 56 and 0, which are '/', '/', '4' and
    // 'A', so the last character of the alphabet is reached.
    const std::vector<std::uint8_t> high{0xff, 0xfe, 0x00};
    EXPECT_EQ(shell::base64_encode(high), "//4A");
    EXPECT_EQ(shell::base64_decode("//4A"), high);
    // 256 = 85 * 3 + 1, so this round trip also passes through a final two-'=' group, 344
    // characters in all.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(shell::base64_decode(shell::base64_encode(all)), all);
}

// Only padded standard-alphabet text with no white space is accepted, and the bits past the last
// byte must be zero. For example, 'Zh==' reads as 'f' plus leftover bits 0001, where 'Zg==' leaves
// 0000. Any other text gives an empty optional, not a best guess.
TEST(Base64, RefusesEverythingButTheStrictForm) {
    const char* invalid[] = {
        "Zg",        // no padding
        "Zg=",       // short padding
        "Zg===",     // too much
        "Z===",      // one digit
        "====",      // padding alone
        "Zg==Zg==",  // padding inside
        "Zh==",      // unused bits set
        "Zm9=",      // unused bits set
        "Zm9v\n",    // white space
        "Zm 9v",     // white space
        "Zm9-",      // URL alphabet
        "Zm9_",      // URL alphabet
    };
    for (const char* text : invalid) {
        EXPECT_FALSE(shell::base64_decode(text).has_value()) << text;
    }
    // A correct padded form still decodes, so each case above fails for its own flaw and not
    // because decoding fails outright.
    EXPECT_EQ(shell::base64_decode("Zm8="), bytes_of("fo"));
}

TEST(ScriptLiteral, EscapesWhatCouldEndTheScriptAndKeepsTheRest) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain text", "\"plain text\""},
        {"\"", "\"\\u0022\""},
        {"'", "\"\\u0027\""},
        {"\\", "\"\\u005c\""},
        {"</script>", "\"\\u003c/script\\u003e\""},
        {"a&b", "\"a\\u0026b\""},
        {"\n\r\t", "\"\\u000a\\u000d\\u0009\""},
        {std::string_view("\0", 1), "\"\\u0000\""},
        {"\x7f", "\"\\u007f\""},
        {"\u2028\u2029", "\"\\u2028\\u2029\""},
        {"caf\u00e9 \U0001F600", "\"caf\u00e9 \U0001F600\""},
        {"\xff", "\"\\ufffd\""},
        {"\xc3", "\"\\ufffd\""},                        // cut short
        {"\xc0\xaf", "\"\\ufffd\\ufffd\""},             // overlong
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate
    };
    for (const auto& [text, literal] : cases) {
        // On failure, the expected literal is printed through a JSON dump, so its escapes and
        // control bytes are visible.
        EXPECT_EQ(shell::script_string_literal(text), literal)
            << nlohmann::json(std::string(literal)).dump();
    }
}

// Every ASCII character plus several multibyte ones must parse as JSON back to the same bytes, so
// the literal is also valid JSON.
TEST(ScriptLiteral, ReadsBackAsTheSameText) {
    std::string text;
    for (int c = 0; c < 0x80; ++c) text += static_cast<char>(c);
    text += "\u00e9\u2028\u2029\U0001F600";
    std::string literal = shell::script_string_literal(text);
    EXPECT_EQ(nlohmann::json::parse(literal).get<std::string>(), text);
}

// Exactly two digits, in any mix of case, give the byte. Anything shorter, longer, signed, blank
// or prefixed gives nothing.
TEST(HexByte, TakesExactlyTwoHexDigitsOfEitherCase) {
    const std::pair<std::string_view, std::uint8_t> bytes[] = {
        {"00", 0x00}, {"09", 0x09}, {"2F", 0x2f}, {"a8", 0xa8}, {"fF", 0xff}};
    for (const auto& [text, byte] : bytes) {
        EXPECT_EQ(shell::hex_byte(text), byte) << text;
    }
    // No sign, blank or "0x" counts, as they would for a number.
    for (std::string_view bad : {"", "f", "fff", "g0", "0g", "+f", "-1", " f", "0x"}) {
        EXPECT_FALSE(shell::hex_byte(bad)) << bad;
    }
}

}  // namespace
