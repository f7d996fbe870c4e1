/*
 * Picks an asset's served MIME type. Unless the path ends in .svg, GIO sniffs the bytes, and a
 * confident, known guess that is not plain text wins. Otherwise a small extension table decides,
 * with application/octet-stream as the fallback.
 */
#include "content_type.hpp"

#include <optional>

#include <gio/gio.h>

#include "glib_handles.hpp"

namespace embed {
namespace {

std::string_view extension_of(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name, so "/a.b/c" has no extension, while
    // "/x.min.js" gives "js".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    return path.substr(dot + 1);
}

// Text heuristics do not count: they take a style sheet that opens with a comment for C
// source, and the extension knows better for text.
std::optional<std::string> type_from_content(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    gboolean uncertain = FALSE;
    // No file name is passed, so the guess rests on the bytes alone.
    GTextPtr guessed(g_content_type_guess(nullptr, bytes.data(), bytes.size(), &uncertain));
    if (uncertain || g_content_type_is_unknown(guessed.get()) ||
        g_content_type_is_a(guessed.get(), "text/plain")) {
        return std::nullopt;
    }
    GTextPtr mime(g_content_type_get_mime_type(guessed.get()));
    if (!mime)
        return std::nullopt;
    return std::string(mime.get());
}

std::string type_from_extension(std::string_view path) {
    const std::string_view extension = extension_of(path);
    // Matching is exact, so "JS" or "htm" fall through to application/octet-stream.
    if (extension == "js") {
        return "text/javascript";
    }
    if (extension == "css") {
        return "text/css";
    }
    if (extension == "html") {
        return "text/html";
    }
    return "application/octet-stream";
}

}  // namespace

std::string content_type_of(std::string_view path, std::span<const std::uint8_t> bytes) {
    if (!path.ends_with(".svg")) {
        if (auto sniffed = type_from_content(bytes)) {
            return *sniffed;
        }
    }
    return type_from_extension(path);
}

}  // namespace embed
