/*
 * Parses a URI into its parts and brings each to one written form. parse_uri checks the bytes and
 * the scheme, then hands the text between "//" and the first "/", "?" or "#" to parse_authority.
 * It then splits path, query and fragment, normalising escapes in each and resolving dot segments
 * in the path. Hosts are lowered, IPv6 literals lose their brackets, and ports must be 0 to 65535.
 * Any malformed part fails the whole parse with its message.
 */
#include "url/uri.hpp"

#include <algorithm>
#include <string_view>

#include "encoding/lower_ascii.hpp"
#include "url/ip_address.hpp"

namespace shell {
namespace {

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_unreserved(char c) {
    return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool is_sub_delim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

int hex_value(char c) {
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char upper_hex(char c) {
    return (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Escapes of unreserved characters decoded, the others kept with upper-case hex digits, so that
// one URI has one written form; an escaped "/" or "?" stays escaped and never splits the URI.
platform::Result<std::string> normalise_escapes(std::string_view part) {
    std::string normal;
    normal.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] != '%') {
            normal += part[i];
            continue;
        }
        // Both hex digits must lie inside the part: a "%4" at the end, or "%zz", fails.
        const int high = i + 2 < part.size() ? hex_value(part[i + 1]) : -1;
        const int low = i + 2 < part.size() ? hex_value(part[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return platform::fail("a \"%\" is not followed by two hex digits");
        }
        // "%7e" decodes to "~" and is written plainly; "%2f" decodes to "/", which is not
        // unreserved, so it is kept as "%2F".
        const char decoded = static_cast<char>(high * 16 + low);
        if (is_unreserved(decoded)) {
            normal += decoded;
        } else {
            normal += '%';
            normal += upper_hex(part[i + 1]);
            normal += upper_hex(part[i + 2]);
        }
        i += 2;
    }
    return normal;
}

// The standard's remove_dot_segments: "." and ".." segments resolved against the path itself.
std::string remove_dot_segments(std::string_view input) {
    std::string output;
    output.reserve(input.size());
    // Removes the last output segment together with its slash, or all output when no slash
    // remains.
    auto drop_last_segment = [&output] {
        const std::size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./") || input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            // Trace of "/a/b/../c": "/a" and "/b" are copied, "/../c" becomes "/c" and drops "/b",
            // then "/c" is copied, giving "/a/c".
            input.remove_prefix(3);
            drop_last_segment();
        } else if (input == "/..") {
            input = "/";
            drop_last_segment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // Searching from 1 keeps the segment's own leading slash with it and copies up to the
            // next slash.
            const std::size_t end = std::min(input.find('/', 1), input.size());
            output += input.substr(0, end);
            input.remove_prefix(end);
        }
    }
    return output;
}

// Digits only, leading zeros allowed; nothing written means no port.
platform::Result<std::optional<int>> parse_port(std::string_view text) {
    const auto bad = [&] { return platform::fail("bad port '" + std::string(text) + "'"); };
    if (text.empty())
        return std::optional<int>();
    if (!std::all_of(text.begin(), text.end(), is_digit))
        return bad();
    // Leading zeros are stripped before the length check: "0080" gives 80, "000" gives 0, and more
    // than five digits fails before the int could overflow.
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    if (digits.size() > 5)
        return bad();
    int port = 0;
    for (char c : digits) port = port * 10 + (c - '0');
    if (port > 65535)
        return bad();
    return std::optional<int>(port);
}

platform::Result<std::string> parse_host(std::string_view text) {
    if (text.starts_with('[')) {
        // The brackets come off here; the closing one is checked on the next line.
        const std::string_view address = text.substr(1, text.size() - 2);
        if (!text.ends_with(']') || !is_ipv6_address(address)) {
            return platform::fail("bad IPv6 address '" + std::string(text) + "'");
        }
        return lower_ascii(address);
    }
    // "%" is in neither set, so an escaped registered name fails.
    if (!std::all_of(text.begin(), text.end(),
                     [](char c) { return is_unreserved(c) || is_sub_delim(c); })) {
        return platform::fail("bad host '" + std::string(text) + "'");
    }
    return lower_ascii(text);
}

// "[userinfo@]host[:port]", the port after the first colon that follows the host.
platform::Result<void> parse_authority(std::string_view authority, UriParts& parts) {
    // Userinfo ends at the first "@"; any later one stays in the host and fails its check.
    const std::size_t at = authority.find('@');
    if (at != std::string_view::npos) {
        auto userinfo = normalise_escapes(authority.substr(0, at));
        if (!userinfo)
            return platform::fail(userinfo.error_text());
        parts.userinfo = std::move(userinfo).value();
        authority.remove_prefix(at + 1);
    }
    // For a bracketed host the port colon is sought from the "]" on, so "[::1]:8080" gives host
    // "::1" and port 8080, while "a:80" gives host "a".
    std::size_t host_end = authority.starts_with('[') ? authority.find(']') : 0;
    if (host_end == std::string_view::npos)
        return platform::fail("bad IPv6 address '" + std::string(authority) + "'");
    host_end = std::min(authority.find(':', host_end), authority.size());
    auto host = parse_host(authority.substr(0, host_end));
    if (!host)
        return platform::fail(host.error_text());
    parts.host = std::move(host).value();
    if (host_end < authority.size()) {
        // A colon with nothing after it leaves the port unset, since parse_port reads empty text
        // as no port.
        auto port = parse_port(authority.substr(host_end + 1));
        if (!port)
            return platform::fail(port.error_text());
        parts.port = port.value();
    }
    return {};
}

}  // namespace

platform::Result<UriParts> parse_uri(std::string_view text) {
    // Only bytes from "!" to "~" pass; a byte of 0x80 or more fails whether char is signed or not.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < '\x7f'; })) {
        return platform::fail("a space, control character or non-ASCII byte");
    }
    const std::size_t colon = text.find(':');
    const std::string_view scheme = text.substr(0, colon);
    // Without a colon there is no scheme; the scheme must start with a letter and go on with
    // letters, digits, "+", "-" or ".".
    if (colon == std::string_view::npos || scheme.empty() || !is_alpha(scheme.front()) ||
        !std::all_of(scheme.begin(), scheme.end(), [](char c) {
            return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
        })) {
        return platform::fail("no scheme");
    }
    UriParts parts;
    parts.scheme = lower_ascii(scheme);
    std::string_view rest = text.substr(colon + 1);

    // Only "//" introduces an authority; "mailto:x" leaves host and port unset.
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t authority_end = std::min(rest.find_first_of("/?#"), rest.size());
        if (auto authority = parse_authority(rest.substr(0, authority_end), parts); !authority)
            return platform::fail(authority.error_text());
        rest.remove_prefix(authority_end);
    }

    const std::size_t fragment_start = std::min(rest.find('#'), rest.size());
    // A "?" after the first "#" belongs to the fragment: "/a#b?c" has no query.
    const std::size_t query_start = std::min(rest.find('?'), fragment_start);
    auto path = normalise_escapes(rest.substr(0, query_start));
    if (!path)
        return platform::fail(path.error_text());
    // Escapes are normalised before dots are resolved, so "%2E%2E" becomes ".." and is removed,
    // while "%2F" stays escaped and never marks a segment.
    parts.path = remove_dot_segments(path.value());
    if (query_start < fragment_start) {
        // A "?" with nothing after it still sets the query, to an empty string.
        auto query =
            normalise_escapes(rest.substr(query_start + 1, fragment_start - query_start - 1));
        if (!query)
            return platform::fail(query.error_text());
        parts.query = std::move(query).value();
    }
    if (fragment_start < rest.size()) {
        auto fragment = normalise_escapes(rest.substr(fragment_start + 1));
        if (!fragment)
            return platform::fail(fragment.error_text());
        parts.fragment = std::move(fragment).value();
    }
    return parts;
}

}  // namespace shell
