#pragma once
// The answers of GLib's URI parser, in the shell's terms, for the differential fuzzer: the shell
// parsed with GLib once, and its own parser may refuse more but never answer otherwise.
#include <optional>
#include <string>
#include <string_view>

#include "shell/url.hpp"
#include "url/uri.hpp"

namespace glib_reference {

// GLib's split with escapes kept, the host in lower case.
[[nodiscard]] std::optional<shell::UriParts> parse_uri(std::string_view text);
// What parse_url answered when it stood on GLib.
[[nodiscard]] std::optional<shell::Url> parse_url(std::string_view text);
// What url_origin answered when it stood on GLib.
[[nodiscard]] std::optional<std::string> url_origin(std::string_view text);

}  // namespace glib_reference
