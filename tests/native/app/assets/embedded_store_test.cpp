// The page files embedded in this build, checked against the decoded files that the build wrote.
#include <cctype>

#include <brotli/decode.h>
#include <gtest/gtest.h>

#include "assets/brotli_decode.hpp"
#include "support/embedded_files.hpp"

namespace {

// Flips the case of every ASCII letter, so the result names the same file only if lookups ignore
// case, and these tests expect them not to.
std::string in_other_case(std::string path) {
    for (char& c : path) {
        const auto letter = static_cast<unsigned char>(c);
        c = static_cast<char>(std::isupper(letter) ? std::tolower(letter) : std::toupper(letter));
    }
    return path;
}

TEST(EmbeddedStore, ThePageDecodesToTheBuiltPageTwice) {
    const auto assets = embedded();
    const auto first = assets->get_asset(page_file("page"));
    const auto second = assets->get_asset(page_file("page"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(text_of(first), built_file(page_file("page")));
    EXPECT_EQ(*first, *second);
    // Different data pointers show that each get_asset call produces its own buffer rather than
    // returning one shared buffer.
    EXPECT_NE(first->data(), second->data());
}

TEST(EmbeddedStore, EveryFileDecodesToItsBuiltFile) {
    const auto assets = embedded();
    for (const std::string& path : table_order()) {
        EXPECT_EQ(text_of(assets->get_asset(path)), built_file(path)) << path;
    }
    // A case-flipped name, the page path without its first character, and a path that is not in
    // the build must all miss, because lookup is exact.
    for (const std::string& path :
         {in_other_case(page_file("page")), page_file("page").substr(1),
          in_other_case(page_file("styleSheet")), std::string("/assets/logo.svg")}) {
        EXPECT_EQ(assets->get_asset(path), std::nullopt) << path;
    }
}

TEST(EmbeddedStore, ListsTheFourStreamsOfThisBuildInTableOrder) {
    const std::vector<std::string> order = table_order();
    const auto listed = embedded()->list_assets();
    // list_assets gives the stored, still-compressed bytes, in the same order as table_order.
    ASSERT_EQ(listed.size(), order.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].first, order[i]);
        // Each is one Brotli stream of the built file, as the decoder's one-call form reads it.
        const std::string file = built_file(order[i]);
        // The buffer is exactly the built file's size, so a stream that decodes to more than that
        // cannot report success.
        std::string decoded(file.size(), '\0');
        // This value goes in as the capacity and comes back as the number of bytes produced.
        std::size_t decoded_size = decoded.size();
        EXPECT_EQ(
            BrotliDecoderDecompress(listed[i].second.size(), listed[i].second.data(), &decoded_size,
                                    reinterpret_cast<std::uint8_t*>(decoded.data())),
            BROTLI_DECODER_RESULT_SUCCESS)
            << order[i];
        // Only the bytes produced are compared, so a shorter output fails as well.
        EXPECT_EQ(decoded.substr(0, decoded_size), file) << order[i];
    }
}

// The streams of the build, each grown several times over when decoded, spoilt at their ends.
TEST(EmbeddedStore, OnlyAWholeStreamDecodes) {
    for (const auto& [path, whole] : embedded()->list_assets()) {
        // Every proper prefix, including the empty one, must be refused, so a truncated stream
        // never yields part of a file.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            ASSERT_EQ(veltaro::decode_brotli(whole.first(length)), std::nullopt)
                << path << " cut at " << length;
        }
        std::vector<std::uint8_t> padded(whole.begin(), whole.end());
        // One extra byte after a complete stream must also be refused.
        padded.push_back(0);
        EXPECT_EQ(veltaro::decode_brotli(padded), std::nullopt) << path;
        const auto decoded = veltaro::decode_brotli(whole);
        ASSERT_TRUE(decoded) << path;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), built_file(std::string(path)));
    }
}

TEST(EmbeddedStore, UnknownPagePathsServeThePage) {
    const auto assets = embedded();
    const std::string page = built_file(page_file("page"));
    // The root, an empty target, paths that look like directories or pages, an unknown script, and
    // the page path with a query and fragment all receive the page with status 200.
    for (const std::string& target :
         {std::string("/"), std::string(), std::string("/signin"), std::string("/signin.html"),
          std::string("/signin/index.html"), std::string("/assets/unknown.js"),
          page_file("page") + "?from=tray#top"}) {
        const shell::AssetAnswer answer = ask(*assets, target);
        EXPECT_EQ(answer.status, 200) << target;
        EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), page) << target;
        EXPECT_TRUE(header(answer, "Content-Security-Policy")) << target;
    }
}

TEST(EmbeddedStore, EachFileHasItsType) {
    const auto assets = embedded();
    const std::vector<std::pair<std::string, std::string>> types = {
        {page_file("styleSheet"), "text/css"},
        {page_file("page"), "text/html"},
        {page_file("bridgeModule"), "text/javascript"},
        {page_file("appScript"), "text/javascript"},
    };
    for (const auto& [path, type] : types) {
        const shell::AssetAnswer answer = ask(*assets, path);
        EXPECT_EQ(header(answer, "Content-Type"), type) << path;
        // Only the HTML answer carries a Content-Security-Policy header.
        EXPECT_EQ(header(answer, "Content-Security-Policy").has_value(), type == "text/html");
    }
}

}  // namespace
