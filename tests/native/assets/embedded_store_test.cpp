// The page files embedded in this build, checked against the decoded files under build/web/.
#include <cctype>
#include <fstream>
#include <iterator>

#include <brotli/decode.h>
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "assets/asset_store.hpp"
#include "brotli_encode.hpp"
#include "context/configuration.hpp"
#include "platform/unique_handle.hpp"
#include "shell/asset_protocol.hpp"

namespace {

using ::testing::ElementsAre;

// A page file's path as the build names it: "page", "styleSheet", "appScript", "bridgeModule".
std::string page_file(const std::string& role) {
    // Parsed once, on the first call, and kept in the static; at() throws for a role the file does
    // not list.
    static const nlohmann::json kFiles = [] {
        std::ifstream in(VELTARO_PAGE_FILES);
        return nlohmann::json::parse(in);
    }();
    return kFiles.at(role).get<std::string>();
}

// The order in which the build hands the files to the embedder.
std::vector<std::string> table_order() {
    // The listing test compares list_assets against this order entry by entry.
    return {page_file("styleSheet"), page_file("page"), page_file("bridgeModule"),
            page_file("appScript")};
}

// Flips the case of every ASCII letter, for checking that lookups are case-sensitive; the cast to
// unsigned char keeps bytes above 127 from reaching isupper as negative values.
std::string in_other_case(std::string path) {
    for (char& c : path) {
        const auto letter = static_cast<unsigned char>(c);
        c = static_cast<char>(std::isupper(letter) ? std::tolower(letter) : std::toupper(letter));
    }
    return path;
}

std::string built_file(const std::string& path) {
    // Build paths start with "/" and are appended straight to the directory; binary mode keeps the
    // bytes unchanged. A missing file fails the expectation and yields an empty string.
    std::ifstream in(std::string(VELTARO_WEB_DIR) + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Gives the policy source form 'sha256-<base64>': a 32-byte digest encodes to 44 base64
// characters, plus 8 for the prefix and 1 for the closing quote makes the 53 checked below.
std::string sha256_source(const std::string& text) {
    platform::UniqueHandle<GChecksum*, g_checksum_free> checksum(g_checksum_new(G_CHECKSUM_SHA256));
    g_checksum_update(checksum.get(), bytes_of(text).data(), static_cast<gssize>(text.size()));
    guint8 digest[32];
    gsize length = sizeof digest;
    g_checksum_get_digest(checksum.get(), digest, &length);
    platform::UniqueHandle<gchar*, g_free> base64(g_base64_encode(digest, length));
    return std::string("'sha256-") + base64.get() + "'";
}

std::unique_ptr<shell::AssetProvider> embedded() {
    return veltaro::make_asset_provider(veltaro::embedded_asset_store());
}

std::string text_of(const std::optional<shell::AssetBytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(EmbeddedStore, ThePageDecodesToTheBuiltPageTwice) {
    const auto assets = embedded();
    const auto first = assets->get_asset(page_file("page"));
    const auto second = assets->get_asset(page_file("page"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(text_of(first), built_file(page_file("page")));
    EXPECT_EQ(*first, *second);
    // Equal contents at different addresses show that each lookup decodes into a fresh buffer.
    EXPECT_NE(first->data(), second->data());
}

TEST(EmbeddedStore, EveryFileDecodesToItsBuiltFile) {
    const auto assets = embedded();
    for (const std::string& path : table_order()) {
        EXPECT_EQ(text_of(assets->get_asset(path)), built_file(path)) << path;
    }
    // A case-flipped path, a path without its leading slash and an unlisted path all give nothing;
    // get_asset itself has no fallback to the page.
    for (const std::string& path :
         {in_other_case(page_file("page")), page_file("page").substr(1),
          in_other_case(page_file("styleSheet")), std::string("/assets/logo.svg")}) {
        EXPECT_EQ(assets->get_asset(path), std::nullopt) << path;
    }
}

TEST(EmbeddedStore, ListsTheFourStreamsOfThisBuildInTableOrder) {
    const std::vector<std::string> order = table_order();
    const auto listed = embedded()->list_assets();
    ASSERT_EQ(listed.size(), order.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].first, order[i]);
        const std::string file = built_file(order[i]);
        // Each is one Brotli stream of the built file, at the size that quality 11 gives.
        std::string decoded(file.size(), '\0');
        std::size_t decoded_size = decoded.size();
        EXPECT_EQ(
            BrotliDecoderDecompress(listed[i].second.size(), listed[i].second.data(), &decoded_size,
                                    reinterpret_cast<std::uint8_t*>(decoded.data())),
            BROTLI_DECODER_RESULT_SUCCESS)
            << order[i];
        EXPECT_EQ(decoded.substr(0, decoded_size), file) << order[i];
        // Matching the re-encoded size shows the embedded stream was made at the same encoder
        // setting.
        auto recompressed = embed::brotli_encode(bytes_of(file));
        ASSERT_TRUE(recompressed.ok());
        EXPECT_EQ(listed[i].second.size(), recompressed.value().size()) << order[i];
    }
}

TEST(EmbeddedStore, ScriptHashesAreThoseOfTheDecodedScriptsBridgeFirst) {
    const auto assets = embedded();
    const std::string bridge_source =
        sha256_source(text_of(assets->get_asset(page_file("bridgeModule"))));
    const std::string app_source =
        sha256_source(text_of(assets->get_asset(page_file("appScript"))));
    // The same two hashes come back for any page, including an empty one.
    for (const std::string& page :
         {page_file("page"), std::string("/elsewhere.html"), std::string("/"), std::string()}) {
        const std::vector<shell::CspHash> hashes = assets->script_hashes(page);
        // Exactly two entries, with the bridge module before the app script.
        ASSERT_EQ(hashes.size(), 2u) << page;
        EXPECT_EQ(hashes[0].kind, shell::CspHashKind::Script);
        EXPECT_EQ(hashes[0].source, bridge_source) << page;
        EXPECT_EQ(hashes[1].kind, shell::CspHashKind::Script);
        EXPECT_EQ(hashes[1].source, app_source) << page;
        EXPECT_EQ(hashes[0].source.size(), 53u);
        EXPECT_EQ(hashes[1].source.size(), 53u);
    }
}

// Returns the first header whose name matches exactly, case included, or nothing.
std::optional<std::string> header(const shell::AssetAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

// Serves the request under the app's own policy, as the running shell would, from the asset
// origin.
shell::AssetAnswer ask(const shell::AssetProvider& assets, std::string_view target) {
    shell::SecuritySettings security;
    security.contentSecurityPolicy = std::string(veltaro::kContentSecurityPolicy);
    return shell::answer_asset_request(assets, security, target, shell::asset_origin());
}

TEST(EmbeddedStore, ThePageComesWithThePolicyAndBothScriptHashes) {
    const auto assets = embedded();
    const shell::AssetAnswer answer = ask(*assets, page_file("page"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(header(answer, "Content-Type"), "text/html");
    EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), "app://localhost");
    // The served policy is the app's policy followed by a script-src of 'self' and both script
    // hashes, bridge first, computed here from the built files.
    const std::string expected = std::string(veltaro::kContentSecurityPolicy) +
                                 "; script-src 'self' " +
                                 sha256_source(built_file(page_file("bridgeModule"))) + " " +
                                 sha256_source(built_file(page_file("appScript")));
    EXPECT_EQ(header(answer, "Content-Security-Policy"), expected);
}

TEST(EmbeddedStore, UnknownPagePathsServeThePage) {
    const auto assets = embedded();
    const std::string page = built_file(page_file("page"));
    // Unknown routes, unknown asset paths and the page path with a query and fragment all get the
    // page, unlike get_asset, which gave nothing for unlisted paths.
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
