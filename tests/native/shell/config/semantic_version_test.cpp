/*
 * Checks parse_semantic_version: a valid text yields major, minor, patch, prerelease and build
 * parts, and to_string must rebuild exactly the text given, while every refused text yields an
 * error mentioning "invalid version".
 */
#include "shell/semantic_version.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using shell::SemanticVersion;

struct Valid {
    std::string text;
    SemanticVersion expected;
};

TEST(ParseSemanticVersion, ReadsValidVersions) {
    // Hyphens count as identifier characters, so "1.2.3---+--" splits into prerelease "--" and
    // build "--"; leading zeros pass in build identifiers and in alphanumeric ones such as "0a",
    // and the largest 64-bit unsigned value is accepted as a major number.
    const std::vector<Valid> cases = {
        {"1.0.0", {1, 0, 0, "", ""}},
        {"0.0.0", {0, 0, 0, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.2.3-alpha", {1, 2, 3, "alpha", ""}},
        {"1.2.3-alpha.1.0a.x-y", {1, 2, 3, "alpha.1.0a.x-y", ""}},
        {"1.2.3-0", {1, 2, 3, "0", ""}},
        {"1.2.3+build.007", {1, 2, 3, "", "build.007"}},
        {"1.2.3-rc.1+sha.5114f85", {1, 2, 3, "rc.1", "sha.5114f85"}},
        {"1.2.3---+--", {1, 2, 3, "--", "--"}},
        {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, "", ""}},
    };
    for (const Valid& c : cases) {
        const auto version = shell::parse_semantic_version(c.text);
        ASSERT_TRUE(version) << c.text << ": " << version.error_text();
        EXPECT_EQ(version.value(), c.expected) << c.text;
        EXPECT_EQ(version.value().to_string(), c.text);
    }
}

TEST(ParseSemanticVersion, RefusesInvalidVersions) {
    // Refused: missing or extra parts, any surrounding character, leading zeros in numbers and
    // numeric prerelease identifiers, empty identifiers, characters other than letters, digits and
    // hyphen, numbers past the 64-bit limit, and a trailing NUL.
    const std::vector<std::string> cases = {
        "",
        "1",
        "1.0",
        "1.0.",
        "1..0",
        ".1.0.0",
        "v1.0.0",
        " 1.0.0",
        "1.0.0 ",
        "1.0.0.0",
        "01.0.0",
        "1.00.0",
        "1.0.01",
        "+1.0.0",
        "-1.0.0",
        "1.0.0-",
        "1.0.0+",
        "1.0.0-alpha..1",
        "1.0.0-alpha.",
        "1.0.0-01",
        "1.0.0-alpha.01",
        "1.0.0-al_pha",
        "1.0.0+build+again",
        "1.0.0+bu!ld",
        "1.0.0-é",
        "18446744073709551616.0.0",
        "1.0.99999999999999999999",
        std::string("1.0.0\0", 6),
    };
    for (const std::string& text : cases) {
        const auto version = shell::parse_semantic_version(text);
        // A text that is wrongly accepted is printed with what it parsed to.
        EXPECT_FALSE(version) << '"' << text << "\" gave "
                              << (version ? version.value().to_string() : "");
        if (!version) {
            EXPECT_NE(version.error_text().find("invalid version"), std::string::npos)
                << version.error_text();
        }
    }
}

}  // namespace
