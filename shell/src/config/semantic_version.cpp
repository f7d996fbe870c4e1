/*
 * Parses and prints semantic versions of the form major.minor.patch, optionally followed by a
 * pre-release after '-' and build metadata after '+'. parse_semantic_version walks a single
 * string_view, and each helper removes the part it reads. That fixes the order: three numbers,
 * then an optional '-' part, then an optional '+' part, then nothing. Every failure message starts
 * with the quoted input, for example: invalid version "1.2": expected '.' after the minor number.
 */
#include "shell/semantic_version.hpp"

#include <limits>

namespace shell {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

std::string describe(std::string_view text) {
    return "invalid version \"" + std::string(text) + "\": ";
}

// Reads the decimal number at the front of `rest` and removes it; no sign, no leading zero.
platform::Result<std::uint64_t> take_number(std::string_view& rest, std::string_view part) {
    std::size_t length = 0;
    while (length < rest.size() && is_digit(rest[length])) {
        ++length;
    }
    if (length == 0) {
        return platform::fail("expected the " + std::string(part) + " number");
    }
    // "0" is accepted, but "01" fails.
    if (length > 1 && rest[0] == '0') {
        return platform::fail("the " + std::string(part) + " number has a leading zero");
    }
    std::uint64_t value = 0;
    for (char c : rest.substr(0, length)) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checks before multiplying so the value cannot wrap. 18446744073709551615 parses, while
        // 18446744073709551616 fails at its last digit.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return platform::fail("the " + std::string(part) + " number is too large");
        }
        value = value * 10 + digit;
    }
    rest.remove_prefix(length);
    return value;
}

// Dot-separated identifiers of [0-9A-Za-z-], none empty; numeric ones of a pre-release
// carry no leading zero.
platform::Result<std::string> take_identifiers(std::string_view& rest, std::string_view part,
                                               bool numeric_without_leading_zero,
                                               std::string_view stop) {
    // For a pre-release the field stops at '+'. For build metadata the stop set is empty, so
    // find_first_of gives npos and the field takes all the rest.
    const std::size_t end = rest.find_first_of(stop);
    const std::string_view field = rest.substr(0, end);
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = field.find('.', start);
        // When no dot is left, dot is npos, and substr clamps the length to the field's end.
        const std::string_view identifier = field.substr(start, dot - start);
        // Catches "1.2.3-" as well as "1.2.3-a..b" and a trailing dot.
        if (identifier.empty()) {
            return platform::fail("empty " + std::string(part) + " identifier");
        }
        bool numeric = true;
        for (char c : identifier) {
            if (!is_identifier_char(c)) {
                return platform::fail("unexpected character '" + std::string(1, c) + "' in the " +
                                      std::string(part));
            }
            numeric = numeric && is_digit(c);
        }
        // Only the pre-release passes true, so "1.2.3-01" fails while "1.2.3+01" parses.
        if (numeric_without_leading_zero && numeric && identifier.size() > 1 &&
            identifier[0] == '0') {
            return platform::fail("numeric " + std::string(part) +
                                  " identifier has a leading zero");
        }
        if (dot == field.npos) {
            break;
        }
        start = dot + 1;
    }
    rest.remove_prefix(field.size());
    return std::string(field);
}

}  // namespace

// Empty parts are left out, so a parsed version prints back as its canonical text.
std::string SemanticVersion::to_string() const {
    std::string text =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!preRelease.empty()) {
        text += "-" + preRelease;
    }
    if (!build.empty()) {
        text += "+" + build;
    }
    return text;
}

platform::Result<SemanticVersion> parse_semantic_version(std::string_view text) {
    SemanticVersion version;
    std::string_view rest = text;
    const auto fail = [&](const std::string& why) { return platform::fail(describe(text) + why); };

    // Pointers to the three fields let one loop fill major, minor and patch in turn.
    std::uint64_t* const numbers[] = {&version.major, &version.minor, &version.patch};
    constexpr std::string_view kParts[] = {"major", "minor", "patch"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) {
            if (rest.empty() || rest[0] != '.') {
                return fail("expected '.' after the " + std::string(kParts[i - 1]) + " number");
            }
            rest.remove_prefix(1);
        }
        auto number = take_number(rest, kParts[i]);
        if (!number) {
            return fail(number.error_text());
        }
        *numbers[i] = number.value();
    }

    // The '-' part has to come first: in "1.2.3+x-y" no '-' follows the patch, and since '-' is an
    // identifier character the build takes all of "x-y".
    if (!rest.empty() && rest[0] == '-') {
        rest.remove_prefix(1);
        auto identifiers = take_identifiers(rest, "pre-release", true, "+");
        if (!identifiers) {
            return fail(identifiers.error_text());
        }
        version.preRelease = std::move(identifiers).value();
    }
    if (!rest.empty() && rest[0] == '+') {
        rest.remove_prefix(1);
        auto identifiers = take_identifiers(rest, "build", false, "");
        if (!identifiers) {
            return fail(identifiers.error_text());
        }
        version.build = std::move(identifiers).value();
    }
    // The identifiers take everything up to their end, so only the patch number can be
    // followed by something else.
    if (!rest.empty()) {
        // For example, "1.2.3 x" fails with: unexpected character ' ' after the patch number.
        return fail("unexpected character '" + std::string(1, rest[0]) +
                    "' after the patch number");
    }
    return version;
}

}  // namespace shell
