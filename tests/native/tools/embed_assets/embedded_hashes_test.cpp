// The embedded data as the embedder made it: the scripts' policy hashes and the streams'
// compression, recomputed from the decoded files that the build wrote.
#include <glib.h>
#include <gtest/gtest.h>

#include "brotli_encode.hpp"
#include "platform/unique_handle.hpp"
#include "support/embedded_files.hpp"

namespace {

// Computes a script's policy source apart from the embedder, with GLib's SHA-256 and Base64. The
// 32-byte digest becomes 44 Base64 characters wrapped in "'sha256-" and "'".
std::string sha256_source(const std::string& text) {
    // UniqueHandle frees the checksum with g_checksum_free and the Base64 text with g_free on
    // every return.
    platform::UniqueHandle<GChecksum*, g_checksum_free> checksum(g_checksum_new(G_CHECKSUM_SHA256));
    g_checksum_update(checksum.get(), bytes_of(text).data(), static_cast<gssize>(text.size()));
    guint8 digest[32];
    gsize length = sizeof digest;
    g_checksum_get_digest(checksum.get(), digest, &length);
    platform::UniqueHandle<gchar*, g_free> base64(g_base64_encode(digest, length));
    return std::string("'sha256-") + base64.get() + "'";
}

TEST(EmbeddedStore, EachStreamHasTheSizeThatQuality11Gives) {
    // Each stored stream is compared with a fresh encoding of the decoded file the build wrote.
    // Only the sizes are compared.
    for (const auto& [path, stored] : embedded()->list_assets()) {
        auto recompressed = embed::brotli_encode(bytes_of(built_file(std::string(path))));
        ASSERT_TRUE(recompressed.ok());
        EXPECT_EQ(stored.size(), recompressed.value().size()) << path;
    }
}

TEST(EmbeddedStore, ScriptHashesAreThoseOfTheDecodedScriptsBridgeFirst) {
    const auto assets = embedded();
    const std::string bridge_source =
        sha256_source(text_of(assets->get_asset(page_file("bridgeModule"))));
    const std::string app_source =
        sha256_source(text_of(assets->get_asset(page_file("appScript"))));
    // A page that is not the app's, the root and the empty path all must get the same two hashes
    // as the real page.
    for (const std::string& page :
         {page_file("page"), std::string("/elsewhere.html"), std::string("/"), std::string()}) {
        const std::vector<shell::CspHash> hashes = assets->script_hashes(page);
        ASSERT_EQ(hashes.size(), 2u) << page;
        EXPECT_EQ(hashes[0].kind, shell::CspHashKind::Script);
        // The bridge module's hash comes first, then the app script's.
        EXPECT_EQ(hashes[0].source, bridge_source) << page;
        EXPECT_EQ(hashes[1].kind, shell::CspHashKind::Script);
        EXPECT_EQ(hashes[1].source, app_source) << page;
        EXPECT_EQ(hashes[0].source.size(), 53u);
        EXPECT_EQ(hashes[1].source.size(), 53u);
    }
}

TEST(EmbeddedStore, ThePageComesWithThePolicyAndBothScriptHashes) {
    const auto assets = embedded();
    const shell::AssetAnswer answer = ask(*assets, page_file("page"));
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(header(answer, "Content-Type"), "text/html");
    EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), "app://localhost");
    // Here the hashes come from the build's files rather than the embedded ones, tying the policy
    // header to what the build wrote. The program's policy is followed by one script-src directive
    // with 'self' and both hashes.
    const std::string expected = std::string(veltaro::kContentSecurityPolicy) +
                                 "; script-src 'self' " +
                                 sha256_source(built_file(page_file("bridgeModule"))) + " " +
                                 sha256_source(built_file(page_file("appScript")));
    EXPECT_EQ(header(answer, "Content-Security-Policy"), expected);
}

}  // namespace
