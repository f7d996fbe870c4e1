#include "shell/url.hpp"

#include <string_view>

#include "url/default_port.hpp"
#include "url/uri.hpp"

namespace shell {
namespace {

// The web's schemes write an empty path as "/".
bool has_root_path(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss";
}

std::string written_form(const UriParts& parts, const Url& url) {
    std::string text = url.scheme + ":";
    if (parts.host) {
        text += "//";
        if (parts.userinfo)
            text += *parts.userinfo + "@";
        const bool ipv6 = url.host.find(':') != std::string::npos;
        text += ipv6 ? "[" + url.host + "]" : url.host;
        if (url.port)
            text += ":" + std::to_string(*url.port);
    }
    text += url.path;
    if (parts.query)
        text += "?" + *parts.query;
    if (parts.fragment)
        text += "#" + *parts.fragment;
    return text;
}

}  // namespace

platform::Result<Url> parse_url(const std::string& text) {
    auto parsed = parse_uri(text);
    if (!parsed) {
        return platform::fail("invalid URL: " + parsed.error_text());
    }
    const UriParts& parts = parsed.value();
    Url url;
    url.scheme = parts.scheme;
    url.host = parts.host.value_or("");
    url.path = parts.path.empty() && has_root_path(url.scheme) ? "/" : parts.path;
    // Without a host, a path that begins with "//" (as "a:/.//x" becomes) would be read back as
    // one.
    if (!parts.host && url.path.starts_with("//")) {
        return platform::fail("invalid URL: the path begins with \"//\" but there is no host");
    }
    // A scheme with a default port always names a host.
    const std::optional<int> scheme_port = default_port(url.scheme);
    if (scheme_port && url.host.empty()) {
        return platform::fail("invalid URL: " + url.scheme + " needs a host");
    }
    if (parts.port != scheme_port) {
        url.port = parts.port;
    }
    url.text = written_form(parts, url);
    return url;
}

}  // namespace shell
