#pragma once
// A semantic version and its reader.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace shell {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string preRelease;
    std::string build;

    [[nodiscard]] std::string to_string() const;
    bool operator==(const SemanticVersion&) const = default;
};

// "MAJOR.MINOR.PATCH", then "-pre-release" and "+build", each optional.
[[nodiscard]] platform::Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace shell
