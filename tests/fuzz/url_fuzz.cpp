// Differential fuzzer: wherever the shell's URI parser accepts a text, GLib's accepted it with the
// same answer, for the parts, for parse_url and for a page's origin.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "glib_reference.hpp"
#include "shell/url.hpp"
#include "shell/url_pattern.hpp"
#include "url/page_origin.hpp"
#include "url/uri.hpp"

namespace {

[[noreturn]] void differ(std::string_view what, std::string_view text) {
    std::fprintf(stderr, "%.*s differs from GLib's for \"", static_cast<int>(what.size()),
                 what.data());
    for (unsigned char c : text)
        std::fprintf(stderr, c >= 0x20 && c < 0x7f && c != '\\' ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "\"\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    if (auto parts = shell::parse_uri(text);
        parts && glib_reference::parse_uri(text) != parts.value())
        differ("parse_uri", text);
    if (auto url = shell::parse_url(text); url && glib_reference::parse_url(text) != url.value())
        differ("parse_url", text);
    if (auto origin = shell::url_origin(text); origin && glib_reference::url_origin(text) != origin)
        differ("url_origin", text);
    return 0;
}
