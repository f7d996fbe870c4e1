#pragma once
// The one reader of absolute URIs (RFC 3986) beneath the configuration's URLs and the command
// gate's page addresses.
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace shell {

// An absolute URI in its parts, normalised: the scheme and host in lower case, percent escapes
// with upper-case hex digits and unreserved characters decoded, dot segments removed.
struct UriParts {
    std::string scheme;
    std::optional<std::string> userinfo;
    std::optional<std::string> host;  // absent without an authority; an IPv6 one without brackets
    std::optional<int> port;          // as written, when written
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool operator==(const UriParts&) const = default;
};

// Strict where the standard is: a registered host is letters, digits and "-._~!$&'()*+,;=" only
// (no escapes, no IDNA), an IPv6 host has no zone; bytes outside printable ASCII and NUL are
// refused anywhere.
[[nodiscard]] platform::Result<UriParts> parse_uri(std::string_view text);

}  // namespace shell
