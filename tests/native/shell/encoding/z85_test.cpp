/*
 * Checks the Z85 encoder against known outputs: each group of four bytes, read most significant
 * first, becomes five characters. So eight bytes give ten characters, and a lone value of 84 in
 * the last byte lands on the final alphabet character.
 */
#include "encoding/z85.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Vector {
    std::vector<std::uint8_t> bytes;
    const char* text;
};

TEST(Z85, EncodesKnownVectors) {
    const Vector vectors[] = {
        {{}, ""},
        {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
        {{0x00, 0x00, 0x00, 0x00}, "00000"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
        {{0x00, 0x00, 0x00, 0x54}, "0000#"},  // 84: the alphabet's last character
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(shell::z85_encode(v.bytes), v.text);
    }
}

TEST(Z85, SixteenBytesGiveTwentyCharacters) {
    // Four groups of four bytes give 4 * 5 = 20 characters.
    std::vector<std::uint8_t> bytes(16, 0xA5);
    EXPECT_EQ(shell::z85_encode(bytes).size(), 20u);
}

}  // namespace
