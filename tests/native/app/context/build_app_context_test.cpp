/*
 * Checks that build_app_context assembles the shell's context from the program's own parts: its
 * configuration, product information, the static window icon, the command permission table, and an
 * asset provider over the store it is given. The asset tests show that the provider reads the
 * store's bytes where they lie and decodes a file only when it is asked for. required is tested on
 * its own: it passes a successful value through, and it turns a failure into a FatalError that
 * carries the message and the caller's source location.
 */
#include "context/build_app_context.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "context/configuration.hpp"
#include "context/default_window_icon.hpp"
#include "context/permission_data.hpp"
#include "support/embedded_files.hpp"

namespace {

using testing::IsEmpty;

// An empty store is enough for the tests that only look at parts other than the assets.
shell::AppContext build() {
    return veltaro::build_app_context(veltaro::AssetStore{});
}

TEST(BuildAppContext, ConfigurationIsTheProgramsOwn) {
    const auto context = build();
    auto configuration = veltaro::build_configuration();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(context.configuration, configuration.value());
    EXPECT_EQ(context.configuration.identifier, "sundra.veltaro.app");
}

TEST(BuildAppContext, ProductInfo) {
    const auto context = build();
    const shell::ProductInfo& info = context.productInfo;
    EXPECT_EQ(info.displayName, "Veltaro");
    EXPECT_EQ(info.displayName, context.configuration.displayName);
    // The pre-release and build parts are empty, so to_string gives just "1.0.0".
    EXPECT_EQ(info.version, (shell::SemanticVersion{1, 0, 0, "", ""}));
    EXPECT_TRUE(info.version.preRelease.empty());
    EXPECT_TRUE(info.version.build.empty());
    EXPECT_EQ(info.version.to_string(), "1.0.0");
    EXPECT_EQ(info.version.to_string(), context.configuration.version);
    EXPECT_EQ(info.authors, "");
    EXPECT_EQ(info.description, "Veltaro desktop client");
    EXPECT_EQ(info.packageName, "veltaro-desktop");
}

TEST(BuildAppContext, DefaultWindowIconRefersToTheStaticPicture) {
    const auto context = build();
    ASSERT_TRUE(context.defaultWindowIcon);
    const shell::Image& icon = *context.defaultWindowIcon;
    EXPECT_EQ(icon.width, 64u);
    EXPECT_EQ(icon.height, 64u);
    // 64 × 64 pixels at four bytes each make 16384.
    EXPECT_EQ(icon.rgba.size(), 16384u);
    // The same data pointer shows that the context refers to the static pixels instead of copying
    // them.
    EXPECT_EQ(icon.rgba.data(), veltaro::icon::kPixels.data());
}

TEST(BuildAppContext, OptionalPartsAreAbsent) {
    const auto context = build();
    EXPECT_FALSE(context.extraBytes);
    EXPECT_FALSE(context.staticTexts);
}

TEST(BuildAppContext, PermissionsAreTheProgramsTable) {
    const auto context = build();
    EXPECT_FALSE(context.commandPermissions.grants.checkOwnCommands);
    EXPECT_TRUE(context.commandPermissions == veltaro::build_command_permissions());
}

TEST(BuildAppContext, AssetProviderServesTheStoreInPlace) {
    const veltaro::AssetStore store = veltaro::embedded_asset_store();
    const auto context = veltaro::build_app_context(store);
    ASSERT_TRUE(context.assets);

    const auto listed = context.assets->list_assets();
    ASSERT_EQ(listed.size(), store.assets->entries.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].first, store.assets->entries[i].path);
        // Equal data pointers show that the provider lists the stored, compressed bytes in place.
        EXPECT_EQ(listed[i].second.data(), store.assets->entries[i].stored.data());
    }
    EXPECT_EQ(text_of(context.assets->get_asset(page_file("page"))), built_file(page_file("page")));
}

// The files are decoded when asked for, not while the context is built: a stream that
// cannot be decoded does not stop the build.
TEST(BuildAppContext, DecodesNothing) {
    // These bytes are not a stream the decoder accepts, so any decode of them fails.
    const std::uint8_t garbage[] = {0xff, 0xff, 0xff, 0xff};
    const veltaro::AssetEntry entries[] = {{"/index.html", garbage, "text/html"}};
    const veltaro::Displacement pairs[] = {{0, 0}};  // one entry: every text lands on it
    const veltaro::AssetTable table{0, pairs, entries};
    const auto context = veltaro::build_app_context({&table, {}, nullptr});
    ASSERT_TRUE(context.assets);
    // The build succeeded; the failure only appears at lookup, when the decoding takes place.
    EXPECT_FALSE(context.assets->get_asset("/index.html"));
}

TEST(ContextBuildFailure, CarriesTheErrorAndWhereItHappened) {
    // __LINE__ + 3 names the line of the required call, so adding a line between them breaks the
    // test; where() must report the caller's line, not one inside required.
    const unsigned line = __LINE__ + 3;
    try {
        [[maybe_unused]] const int value =
            veltaro::required(platform::Result<int>(platform::fail("invalid URL: bad host")));
        FAIL() << "no failure";
    } catch (const platform::FatalError& failure) {
        EXPECT_STREQ(failure.what(), "invalid URL: bad host");
        EXPECT_THAT(failure.where().file_name(), testing::EndsWith("build_app_context_test.cpp"));
        EXPECT_EQ(failure.where().line(), line);
    }
}

TEST(ContextBuildFailure, PassesAValueOn) {
    EXPECT_EQ(veltaro::required(platform::Result<int>(7)), 7);
}

}  // namespace
