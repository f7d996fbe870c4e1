// The page files embedded in this build, checked against the decoded files under build/web/.
#include <fstream>
#include <iterator>

#include <brotli/decode.h>
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "assets/asset_store.hpp"
#include "brotli_encode.hpp"
#include "context/configuration.hpp"
#include "shell/asset_protocol.hpp"

namespace {

using ::testing::ElementsAre;

const std::vector<std::string> kTableOrder = {
    "/assets/index-iaTf92g4.css",
    "/index.html",
    "/assets/core-DhEqZVGG.js",
    "/assets/index-yC0mfr8c.js",
};

std::string built_file(const std::string& path) {
    std::ifstream in(std::string(VELTARO_WEB_DIR) + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string sha256_source(const std::string& text) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, bytes_of(text).data(), static_cast<gssize>(text.size()));
    guint8 digest[32];
    gsize length = sizeof digest;
    g_checksum_get_digest(checksum, digest, &length);
    g_checksum_free(checksum);
    gchar* base64 = g_base64_encode(digest, length);
    std::string source = std::string("'sha256-") + base64 + "'";
    g_free(base64);
    return source;
}

std::unique_ptr<shell::AssetProvider> embedded() {
    return veltaro::make_asset_provider(veltaro::embedded_asset_store());
}

std::string text_of(const std::optional<shell::AssetBytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(EmbeddedStore, ThePageDecodesToTheBuiltPageTwice) {
    const auto assets = embedded();
    const auto first = assets->get_asset("/index.html");
    const auto second = assets->get_asset("/index.html");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(text_of(first), built_file("/index.html"));
    EXPECT_EQ(*first, *second);
    EXPECT_NE(first->data(), second->data());
}

TEST(EmbeddedStore, EveryFileDecodesToItsBuiltFile) {
    const auto assets = embedded();
    for (const std::string& path : kTableOrder) {
        EXPECT_EQ(text_of(assets->get_asset(path)), built_file(path)) << path;
    }
    for (const std::string_view path :
         {"/INDEX.HTML", "index.html", "/assets/index-IAtf92g4.css", "/assets/logo.svg"}) {
        EXPECT_EQ(assets->get_asset(path), std::nullopt) << path;
    }
}

TEST(EmbeddedStore, ListsTheFourStreamsOfThisBuildInTableOrder) {
    const auto listed = embedded()->list_assets();
    ASSERT_EQ(listed.size(), kTableOrder.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].first, kTableOrder[i]);
        const std::string file = built_file(kTableOrder[i]);
        // Each is one Brotli stream of the built file, at the size that quality 11 gives.
        std::string decoded(file.size(), '\0');
        std::size_t decoded_size = decoded.size();
        EXPECT_EQ(
            BrotliDecoderDecompress(listed[i].second.size(), listed[i].second.data(), &decoded_size,
                                    reinterpret_cast<std::uint8_t*>(decoded.data())),
            BROTLI_DECODER_RESULT_SUCCESS)
            << kTableOrder[i];
        EXPECT_EQ(decoded.substr(0, decoded_size), file) << kTableOrder[i];
        auto recompressed = embed::brotli_encode(bytes_of(file));
        ASSERT_TRUE(recompressed.ok());
        EXPECT_EQ(listed[i].second.size(), recompressed.value().size()) << kTableOrder[i];
    }
}

TEST(EmbeddedStore, ScriptHashesAreThoseOfTheDecodedScriptsBridgeFirst) {
    const auto assets = embedded();
    const std::string bridge_source = sha256_source(text_of(assets->get_asset(kTableOrder[2])));
    const std::string app_source = sha256_source(text_of(assets->get_asset(kTableOrder[3])));
    for (const std::string_view page : {"/index.html", "/elsewhere.html", "/", ""}) {
        const std::vector<shell::CspHash> hashes = assets->script_hashes(page);
        ASSERT_EQ(hashes.size(), 2u) << page;
        EXPECT_EQ(hashes[0].kind, shell::CspHashKind::Script);
        EXPECT_EQ(hashes[0].source, bridge_source) << page;
        EXPECT_EQ(hashes[1].kind, shell::CspHashKind::Script);
        EXPECT_EQ(hashes[1].source, app_source) << page;
        EXPECT_EQ(hashes[0].source.size(), 53u);
        EXPECT_EQ(hashes[1].source.size(), 53u);
    }
}

std::optional<std::string> header(const shell::AssetAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

shell::AssetAnswer ask(const shell::AssetProvider& assets, std::string_view target) {
    shell::SecuritySettings security;
    security.contentSecurityPolicy = std::string(veltaro::kContentSecurityPolicy);
    return shell::answer_asset_request(assets, security, target, shell::asset_origin());
}

TEST(EmbeddedStore, ThePageComesWithThePolicyAndBothScriptHashes) {
    const auto assets = embedded();
    const shell::AssetAnswer answer = ask(*assets, "/index.html");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(header(answer, "Content-Type"), "text/html");
    EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), "app://localhost");
    const std::string expected = std::string(veltaro::kContentSecurityPolicy) +
                                 "; script-src 'self' " +
                                 sha256_source(built_file("/assets/core-DhEqZVGG.js")) + " " +
                                 sha256_source(built_file("/assets/index-yC0mfr8c.js"));
    EXPECT_EQ(header(answer, "Content-Security-Policy"), expected);
}

TEST(EmbeddedStore, UnknownPagePathsServeThePage) {
    const auto assets = embedded();
    const std::string page = built_file("/index.html");
    for (const std::string_view target : {"/", "", "/signin", "/signin.html", "/signin/index.html",
                                          "/assets/unknown.js", "/index.html?from=tray#top"}) {
        const shell::AssetAnswer answer = ask(*assets, target);
        EXPECT_EQ(answer.status, 200) << target;
        EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), page) << target;
        EXPECT_TRUE(header(answer, "Content-Security-Policy")) << target;
    }
}

TEST(EmbeddedStore, EachFileHasItsType) {
    const auto assets = embedded();
    const std::vector<std::pair<std::string, std::string>> types = {
        {kTableOrder[0], "text/css"},
        {kTableOrder[1], "text/html"},
        {kTableOrder[2], "text/javascript"},
        {kTableOrder[3], "text/javascript"},
    };
    for (const auto& [path, type] : types) {
        const shell::AssetAnswer answer = ask(*assets, path);
        EXPECT_EQ(header(answer, "Content-Type"), type) << path;
        EXPECT_EQ(header(answer, "Content-Security-Policy").has_value(), type == "text/html");
    }
}

}  // namespace
