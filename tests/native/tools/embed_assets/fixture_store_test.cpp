/*
 * Checks the asset provider that veltaro::make_asset_provider builds over a FixtureStore's tables.
 * Every stored file decodes back to its exact text, paths match only byte for byte, and content
 * types and script hashes come from the tables. Listing hands back the stored bytes themselves.
 * One static store built from five files serves the tests that only read; tests that repoint an
 * entry's stream build their own store so the shared one stays whole. A cut or spoilt stream gives
 * nullopt, not partial text, and a store without tables or displacement pairs finds nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "assets/asset_store.hpp"
#include "fixture_store.hpp"

namespace {

using ::testing::ElementsAre;

// These two script hashes are the list every page gets; kInlineStyleHash, though of kind Style, is
// /other.html's own entry and is expected among that page's script hashes.
const shell::CspHash kBridgeHash{shell::CspHashKind::Script, "'sha256-bridge'"};
const shell::CspHash kAppHash{shell::CspHashKind::Script, "'sha256-app'"};
const shell::CspHash kInlineStyleHash{shell::CspHashKind::Style, "'sha256-inline'"};

// Each line depends on (i % 7, i % 13), and 7 and 13 are coprime, so the lines repeat only every
// 91 steps; 5000 of them make /assets/app.js a large but repetitive file.
std::string repeated_text() {
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "const line" + std::to_string(i % 7) + " = \"" + std::to_string(i % 13) + "\";\n";
    }
    return text;
}

// Order matters: stream(i) and list_assets() follow it, so /index.html is entry 1 and
// /assets/app.js entry 2 in the cut and spoilt stream tests.
std::vector<FixtureFile> fixture_files() {
    return {
        {"/assets/style.css", "body { margin: 0; }\n"},
        {"/index.html", "<!doctype html>\n<title>fixture</title>\n"},
        {"/assets/app.js", repeated_text()},
        {"/empty.txt", ""},
        {"/other.html", "<!doctype html>\n<title>other</title>\n"},
    };
}

// Built once on first use; /index.html gets no page hashes of its own and /other.html gets one.
FixtureStore& fixture() {
    static FixtureStore store(fixture_files(), {kBridgeHash, kAppHash},
                              {{"/index.html", {}}, {"/other.html", {kInlineStyleHash}}});
    return store;
}

std::string text_of(const std::optional<shell::AssetBytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(FixtureStore, EveryStoredPathDecodesToItsFile) {
    const auto assets = veltaro::make_asset_provider(fixture().store());
    for (const FixtureFile& file : fixture_files()) {
        EXPECT_EQ(text_of(assets->get_asset(file.path)), file.text) << file.path;
    }
}

// Equal bytes in distinct buffers, so a caller may keep or change one result without affecting the
// next lookup.
TEST(FixtureStore, EveryCallDecodesIntoAFreshBuffer) {
    const auto assets = veltaro::make_asset_provider(fixture().store());
    const auto first = assets->get_asset("/assets/app.js");
    const auto second = assets->get_asset("/assets/app.js");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_NE(first->data(), second->data());
}

TEST(FixtureStore, PathsMatchOnlyByteForByte) {
    const auto assets = veltaro::make_asset_provider(fixture().store());
    // Case changes, a missing or doubled leading slash, a trailing slash or blank, a query string,
    // the empty path and bare folders all miss, so no path is normalised before lookup.
    for (const std::string_view path :
         {"/INDEX.HTML", "/Index.html", "index.html", "/assets/missing.js", "/assets/",
          "/assets/app.js/", "/assets/app.js ", "/index.html?x", "", "/", "//index.html"}) {
        EXPECT_EQ(assets->get_asset(path), std::nullopt) << path;
    }
    // Length 12 keeps a trailing NUL inside the view; the path must not match even though it
    // equals /index.html up to that NUL.
    EXPECT_EQ(assets->get_asset(std::string_view("/index.html\0", 12)), std::nullopt);
}

TEST(FixtureStore, EachStoredPathHasTheTypeDecidedWhenItWasStored) {
    const auto assets = veltaro::make_asset_provider(fixture().store());
    const std::vector<std::pair<std::string_view, std::string_view>> types = {
        {"/assets/style.css", "text/css"},     {"/index.html", "text/html"},
        {"/assets/app.js", "text/javascript"}, {"/empty.txt", "application/octet-stream"},
        {"/other.html", "text/html"},
    };
    for (const auto& [path, type] : types) {
        EXPECT_EQ(assets->content_type(path), type) << path;
    }
    // Only exact stored paths have a type; no type is guessed from an extension for an unknown
    // path.
    for (const std::string_view path : {"/INDEX.HTML", "index.html", "/assets/missing.js", ""}) {
        EXPECT_EQ(assets->content_type(path), std::nullopt) << path;
    }
}

// Repoints entry 2 at every proper prefix of its stream, from 0 bytes to one short, and each must
// give nullopt; restoring the whole stream shows the misses came from the cut alone.
TEST(FixtureStore, ACutStreamGivesNone) {
    FixtureStore store(fixture_files(), {}, {});
    const auto assets = veltaro::make_asset_provider(store.store());
    // Copied before any repointing, so each prefix is taken from the intact stream.
    const std::vector<std::uint8_t> whole = store.stream(2);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        store.point_entry_at(2, {whole.data(), length});
        ASSERT_EQ(assets->get_asset("/assets/app.js"), std::nullopt) << "cut at " << length;
    }
    store.point_entry_at(2, whole);
    EXPECT_TRUE(assets->get_asset("/assets/app.js"));
}

TEST(FixtureStore, ASpoiltStreamGivesNone) {
    FixtureStore store(fixture_files(), {}, {});
    const auto assets = veltaro::make_asset_provider(store.store());

    // A stream that cannot be decoded at all, for entry 1 (/index.html).
    const std::vector<std::uint8_t> not_brotli = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    store.point_entry_at(1, not_brotli);
    EXPECT_EQ(assets->get_asset("/index.html"), std::nullopt);

    // A valid stream with one extra byte after it must also fail, so trailing data is not ignored.
    std::vector<std::uint8_t> padded = store.stream(1);
    padded.push_back(0);
    store.point_entry_at(1, padded);
    EXPECT_EQ(assets->get_asset("/index.html"), std::nullopt);
}

TEST(FixtureStore, ListsTheStoredStreamsInTableOrder) {
    FixtureStore& store = fixture();
    const auto listed = veltaro::make_asset_provider(store.store())->list_assets();
    const std::vector<FixtureFile> files = fixture_files();
    ASSERT_EQ(listed.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(listed[i].first, files[i].path);
        // The very stored bytes, not a copy and not decoded.
        EXPECT_EQ(listed[i].second.data(), store.stream(i).data());
        EXPECT_EQ(listed[i].second.size(), store.stream(i).size());
    }
}

// The shared list comes first and in order, and a page's own entry is appended; an unknown page
// still gets the shared list.
TEST(FixtureStore, ScriptHashesAreTheListThenThePagesOwn) {
    const auto assets = veltaro::make_asset_provider(fixture().store());
    EXPECT_THAT(assets->script_hashes("/index.html"), ElementsAre(kBridgeHash, kAppHash));
    EXPECT_THAT(assets->script_hashes("/nowhere.html"), ElementsAre(kBridgeHash, kAppHash));
    EXPECT_THAT(assets->script_hashes("/other.html"),
                ElementsAre(kBridgeHash, kAppHash, kInlineStyleHash));
}

// A default AssetStore has no tables; prepare_assets must still be callable, and every query
// answers empty or nullopt.
TEST(FixtureStore, AStoreWithoutTablesHoldsNothing) {
    const auto nothing = veltaro::make_asset_provider(veltaro::AssetStore{});
    nothing->prepare_assets();
    EXPECT_EQ(nothing->get_asset("/index.html"), std::nullopt);
    EXPECT_TRUE(nothing->list_assets().empty());
    EXPECT_TRUE(nothing->script_hashes("/index.html").empty());
    EXPECT_EQ(nothing->content_type("/index.html"), std::nullopt);
}

TEST(FixtureStore, ATableWithoutDisplacementsFindsNothing) {
    veltaro::AssetStore store = fixture().store();
    // Same key and entries as the shared table but no displacement pairs; the AssetStore is a
    // copy, so only this test's store points at it, and only while no_pairs lives.
    const veltaro::AssetTable no_pairs{store.assets->key, {}, store.assets->entries};
    store.assets = &no_pairs;
    EXPECT_EQ(veltaro::make_asset_provider(store)->get_asset("/index.html"), std::nullopt);
}

}  // namespace
