// The content type the embedder stores with each page file.
#include "content_type.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_view_literals;

// A minimal HTML page.
constexpr std::string_view kPage = "<!doctype html>\n<html lang=\"en\"><body></body></html>\n";
// The sv suffix keeps the embedded null bytes in the view. A plain char pointer would stop at the
// first one.
constexpr std::string_view kPngStart = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"sv;

struct TypeCase {
    std::string path;
    std::string_view content;
    std::string type;
};

// In these cases the content wins over the extension: disguised.js gets image/png. An unknown
// extension or none gives application/octet-stream, and so does logo.svg with the same bytes as
// the PNG case.
TEST(ContentType, FromTheContentElseFromTheExtension) {
    const std::vector<TypeCase> cases = {
        {"/app.js", "import { a } from './a.js';\nconsole.log(a);\n", "text/javascript"},
        {"/empty.js", "", "text/javascript"},
        // Text heuristics would call these C source.
        {"/style.css", "/* colours */\n:root { --bg: #000; }\n", "text/css"},
        {"/hash.js", "#include <stdio.h>\n", "text/javascript"},
        {"/index.html", kPage, "text/html"},
        {"/picture.png", kPngStart, "image/png"},
        {"/disguised.js", kPngStart, "image/png"},
        {"/logo.svg", kPngStart, "application/octet-stream"},
        {"/notes", "plain words", "application/octet-stream"},
        {"/dir.v2/readme", "plain words", "application/octet-stream"},
    };
    for (const TypeCase& c : cases) {
        // content_type_of takes bytes rather than text, so the string's characters are viewed as
        // uint8_t.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.content.data());
        EXPECT_EQ(embed::content_type_of(c.path, {bytes, c.content.size()}), c.type) << c.path;
    }
}

}  // namespace
