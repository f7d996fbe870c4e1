#include "shell/url.hpp"

#include <algorithm>
#include <cctype>
#include <string_view>

#include <glib.h>

#include "default_port.hpp"
#include "glib_handles.hpp"
#include "lower_ascii.hpp"

namespace shell {
namespace {

bool is_reg_name_char(char c) {
    constexpr std::string_view kAllowed = "-._~!$&'()*+,;=%";
    return std::isalnum(static_cast<unsigned char>(c)) || kAllowed.find(c) != kAllowed.npos;
}

// GLib has already checked bracketed IP literals, which arrive here without brackets.
bool is_valid_host(std::string_view host) {
    if (host.find(':') != host.npos) {
        return true;
    }
    return std::all_of(host.begin(), host.end(), is_reg_name_char);
}

std::string or_empty(const char* text) {
    return text ? text : "";
}

// A part that GLib must give; a NULL in its place fails the parse instead of the program.
platform::Result<std::string> required(const char* text, const char* what) {
    if (!text) {
        return platform::fail(std::string("invalid URL: no ") + what);
    }
    return std::string(text);
}

}  // namespace

platform::Result<Url> parse_url(const std::string& text) {
    if (text.find('\0') != text.npos) {
        return platform::fail("invalid URL: contains a NUL character");
    }
    GError* parse_error = nullptr;
    GUriPtr owned(g_uri_parse(
        text.c_str(), static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE),
        &parse_error));
    GErrorPtr error(parse_error);
    GUri* parsed = owned.get();
    if (!parsed) {
        return platform::fail("invalid URL: " +
                              (error ? std::string(error.get()->message) : "unreadable"));
    }

    auto scheme = required(g_uri_get_scheme(parsed), "scheme");
    auto path = required(g_uri_get_path(parsed), "path");
    if (!scheme || !path) {
        return platform::fail(!scheme ? scheme.error() : path.error());
    }
    Url url;
    url.scheme = std::move(scheme).value();
    url.host = lower_ascii(or_empty(g_uri_get_host(parsed)));
    url.path = std::move(path).value();
    // Without a host, a path that begins with "//" (as "a:/.//x" becomes) would be read back as
    // one: GLib refuses to write such a URL.
    if (!g_uri_get_host(parsed) && url.path.starts_with("//")) {
        return platform::fail("invalid URL: the path begins with \"//\" but there is no host");
    }

    // A scheme with a default port always names a host.
    const std::optional<int> scheme_port = default_port(url.scheme);
    if (scheme_port && url.host.empty()) {
        return platform::fail("invalid URL: " + url.scheme + " needs a host");
    }
    if (!is_valid_host(url.host)) {
        return platform::fail("invalid URL: bad host '" + url.host + "'");
    }
    // The normalised parse reports a scheme's default port even where none was written.
    const int port = g_uri_get_port(parsed);
    if (port >= 0 && scheme_port != port) {
        url.port = port;
    }

    const char* host = g_uri_get_host(parsed) ? url.host.c_str() : nullptr;
    GTextPtr joined(g_uri_join(G_URI_FLAGS_ENCODED, url.scheme.c_str(), g_uri_get_userinfo(parsed),
                               host, url.port.value_or(-1), url.path.c_str(),
                               g_uri_get_query(parsed), g_uri_get_fragment(parsed)));
    auto written = required(joined.get(), "written form");
    if (!written) {
        return platform::fail(written.error());
    }
    url.text = std::move(written).value();
    return url;
}

}  // namespace shell
