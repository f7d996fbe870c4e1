/*
 * Builds reference answers by running GLib's parser on the same text the shell parses, then
 * reshaping its result into shell::UriParts, a shell::Url or an origin string. Each public
 * function goes through parse, which refuses a text holding a NUL. The GUri is held in a UriPtr,
 * so it is unreffed on every return path. Hosts are lowered with the ASCII-only lower, and
 * parse_url and url_origin use default_port to leave out a port that equals the scheme's own.
 */
#include "glib_reference.hpp"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace glib_reference {
namespace {

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

// Only A to Z are mapped, one byte at a time, so other bytes pass through unchanged whatever the
// locale.
std::string lower(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return lowered;
}

// GLib gives null for an absent component, and that becomes nullopt, so an absent query stays
// distinct from an empty one.
std::optional<std::string> text_of(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// The scheme is compared exactly as given, so "HTTP" yields nullopt; callers pass a lowered or
// normalised scheme.
std::optional<int> default_port(std::string_view scheme) {
    if (scheme == "ftp")
        return 21;
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    return std::nullopt;
}

// GLib reads a C string: a NUL would end the text early, so such a text has no answer.
UriPtr parse(std::string_view text, GUriFlags flags) {
    if (text.find('\0') != std::string_view::npos)
        return nullptr;
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // for the whole call; with no error out-parameter, a failure shows only as null.
    return UriPtr(g_uri_parse(std::string(text).c_str(), flags, nullptr));
}

bool is_reg_name_char(char c) {
    constexpr std::string_view kAllowed = "-._~!$&'()*+,;=%";
    return std::isalnum(static_cast<unsigned char>(c)) || kAllowed.find(c) != kAllowed.npos;
}

}  // namespace

std::optional<shell::UriParts> parse_uri(std::string_view text) {
    // ENCODED keeps percent escapes as they were written.
    UriPtr uri = parse(text, G_URI_FLAGS_ENCODED);
    if (!uri)
        return std::nullopt;
    shell::UriParts parts;
    parts.scheme = g_uri_get_scheme(uri.get());
    parts.userinfo = text_of(g_uri_get_userinfo(uri.get()));
    if (const char* host = g_uri_get_host(uri.get()))
        parts.host = lower(host);
    // GLib reports -1 when no port was written, so port stays empty then; a written 0 is kept.
    if (g_uri_get_port(uri.get()) >= 0)
        parts.port = g_uri_get_port(uri.get());
    parts.path = g_uri_get_path(uri.get());
    parts.query = text_of(g_uri_get_query(uri.get()));
    parts.fragment = text_of(g_uri_get_fragment(uri.get()));
    return parts;
}

std::optional<shell::Url> parse_url(std::string_view text) {
    UriPtr uri =
        parse(text, static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE));
    if (!uri)
        return std::nullopt;
    const char* host = g_uri_get_host(uri.get());
    shell::Url url;
    url.scheme = g_uri_get_scheme(uri.get());
    url.host = host ? lower(host) : "";
    url.path = g_uri_get_path(uri.get());
    const std::optional<int> scheme_port = default_port(url.scheme);
    // Refused: no host but a path starting with "//", or a scheme that has a default port (ftp,
    // http, https, ws, wss) with an empty host.
    if ((!host && url.path.starts_with("//")) || (scheme_port && url.host.empty()))
        return std::nullopt;
    // A host with a colon is left unchecked; any other host may contain only reg-name characters,
    // and an empty host passes all_of.
    if (url.host.find(':') == std::string::npos &&
        !std::all_of(url.host.begin(), url.host.end(), is_reg_name_char)) {
        return std::nullopt;
    }
    const int port = g_uri_get_port(uri.get());
    // http with port 80 gets no port; port 8080, or any port on a scheme without a default, is
    // kept.
    if (port >= 0 && scheme_port != port)
        url.port = port;
    // The text is rebuilt from the lowered host and the possibly dropped port, so url.text is the
    // normalised form; -1 means no port.
    char* joined =
        g_uri_join(G_URI_FLAGS_ENCODED, url.scheme.c_str(), g_uri_get_userinfo(uri.get()),
                   host ? url.host.c_str() : nullptr, url.port.value_or(-1), url.path.c_str(),
                   g_uri_get_query(uri.get()), g_uri_get_fragment(uri.get()));
    if (!joined)
        return std::nullopt;
    url.text = joined;
    // The joined string is newly allocated and is freed once copied.
    g_free(joined);
    return url;
}

std::optional<std::string> url_origin(std::string_view text) {
    UriPtr uri = parse(text, G_URI_FLAGS_ENCODED);
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    if (!host || !*host)
        return std::nullopt;
    const std::string scheme = lower(g_uri_get_scheme(uri.get()));
    const int written = g_uri_get_port(uri.get());
    const std::optional<int> port =
        written > 0 ? std::optional<int>(written) : default_port(scheme);
    std::string origin = scheme + "://" + lower(host);
    if (port && port != default_port(scheme))
        origin += ":" + std::to_string(*port);
    return origin;
}

}  // namespace glib_reference
