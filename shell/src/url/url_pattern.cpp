#include "shell/url_pattern.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "encoding/lower_ascii.hpp"
#include "url/default_port.hpp"
#include "url/page_address.hpp"
#include "url/wildcard.hpp"

namespace shell {
namespace {

// The first character must be a letter and the rest letters, digits, "+", "-" or "."; empty text
// is refused.
bool is_scheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front())))
        return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
    });
}

bool is_host_char(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
}

// A host pattern: a plain host name, "*.", followed by one, or "*".
bool is_host_pattern(std::string_view host) {
    // After a leading "*." is cut, the name must be non-empty with no dot at either end, so "*."
    // and "*..a" fail; a "*" anywhere else fails as a host character.
    if (host == "*")
        return true;
    if (host.starts_with("*."))
        host.remove_prefix(2);
    if (host.empty() || host.front() == '.' || host.back() == '.')
        return false;
    return std::all_of(host.begin(), host.end(), [](unsigned char c) { return is_host_char(c); });
}

std::optional<int> parse_port(std::string_view text) {
    int port = 0;
    // The whole text must be digits: "+80", "8o" and an empty port after a trailing ":" all fail;
    // "8080" gives 8080, while "0" and "70000" fail the range.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

bool host_matches(std::string_view pattern, std::string_view host) {
    if (pattern == "*")
        return true;
    if (pattern.starts_with("*.")) {
        // "*.example.com" needs a longer host ending in ".example.com": "a.example.com" matches,
        // but "example.com" and ".example.com" do not.
        std::string_view suffix = pattern.substr(1);  // ".example.com"
        return host.size() > suffix.size() && host.ends_with(suffix);
    }
    return pattern == host;
}

}  // namespace

platform::Result<UrlPattern> parse_url_pattern(std::string_view text) {
    auto invalid = [&](const char* why) {
        return platform::fail("invalid URL pattern `" + std::string(text) + "`: " + why);
    };
    std::size_t separator = text.find("://");
    if (separator == std::string_view::npos)
        return invalid("it has no scheme");
    UrlPattern pattern;
    std::string_view scheme = text.substr(0, separator);
    if (!is_scheme(scheme))
        return invalid("the scheme is not valid");
    pattern.scheme = lower_ascii(scheme);

    std::string_view rest = text.substr(separator + 3);
    if (rest.find_first_of("?#") != std::string_view::npos) {
        return invalid("a query or fragment is not allowed");
    }
    std::size_t path_start = rest.find('/');
    std::string_view authority = rest.substr(0, path_start);
    if (authority.find('@') != std::string_view::npos) {
        return invalid("user information is not allowed");
    }
    std::size_t colon = authority.rfind(':');
    std::string_view host = authority.substr(0, colon);
    if (colon != std::string_view::npos) {
        pattern.port = parse_port(authority.substr(colon + 1));
        if (!pattern.port)
            return invalid("the port is not valid");
    }
    if (!is_host_pattern(host))
        return invalid("the host is not valid");
    pattern.host = lower_ascii(host);
    if (path_start != std::string_view::npos)
        pattern.path = std::string(rest.substr(path_start));
    return pattern;
}

bool url_pattern_matches(const UrlPattern& pattern, std::string_view url) {
    std::optional<AddressParts> parts = parse_address(url);
    // Addresses that fail to parse, or that carry user information, never match any pattern.
    if (!parts || parts->hasUserInfo)
        return false;
    if (parts->scheme != pattern.scheme || !host_matches(pattern.host, parts->host))
        return false;
    // With no port in the pattern, the address must have the scheme's default port.
    std::optional<int> wanted = pattern.port ? pattern.port : default_port(pattern.scheme);
    if (parts->port != wanted)
        return false;
    return !pattern.path || wildcard_match(*pattern.path, parts->path);
}

}  // namespace shell
