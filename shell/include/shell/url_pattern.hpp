#pragma once
// Patterns over the addresses of outside pages, as the command gate holds them.
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace shell {

// A pattern written "scheme://host[:port][path]":
// - the scheme is compared exactly (in lower case);
// - the host exactly (in lower case), or, written "*.example.com", every host below
//   example.com (but not example.com itself); a lone "*" is every host;
// - the port exactly; with none written, only the scheme's default port;
// - the path by wildcard ("/app/*"); with none written, every path.
// No user information, query or fragment may be written.
struct UrlPattern {
    std::string scheme;
    std::string host;
    std::optional<int> port;
    std::optional<std::string> path;

    bool operator==(const UrlPattern&) const = default;
};

[[nodiscard]] platform::Result<UrlPattern> parse_url_pattern(std::string_view text);

// An address with user information, or one that does not parse, matches no pattern.
[[nodiscard]] bool url_pattern_matches(const UrlPattern& pattern, std::string_view url);

}  // namespace shell
