/*
 * Pins down what build_configuration produces: the product identity, the single main window, the
 * security settings, the build values and the packaging values. configuration() reports a failed
 * build through EXPECT_TRUE and then takes the value, so each test reads the fields of a
 * shell::AppConfiguration directly. Two tests compare the window with a default
 * shell::WindowSettings: one lists exactly which keys differ, and the other requires each of those
 * keys to be one the host applies.
 */
#include "context/configuration.hpp"
#include "host/applied_settings.hpp"

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

shell::AppConfiguration configuration() {
    auto built = veltaro::build_configuration();
    EXPECT_TRUE(built) << built.error_text();
    // Calling value() on an rvalue moves the configuration out instead of copying it.
    return std::move(built).value();
}

TEST(Configuration, ProductIdentity) {
    const auto c = configuration();
    EXPECT_EQ(c.displayName, "Veltaro");
    EXPECT_EQ(c.version, "1.0.0");
    EXPECT_EQ(c.identifier, "sundra.veltaro.app");
    EXPECT_THAT(c.pluginSettings, IsEmpty());
}

TEST(Configuration, MainWindowIsTheOnlyWindow) {
    const auto c = configuration();
    ASSERT_EQ(c.windowSettings.size(), 1u);
    const shell::WindowSettings& main = c.windowSettings[0];
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.url, (shell::WindowUrl{shell::WindowUrl::Kind::App, "index.html"}));
    EXPECT_EQ(main.title, "Veltaro");
    EXPECT_EQ(main.width, 480);
    EXPECT_EQ(main.height, 780);
    EXPECT_EQ(main.minWidth, 400);
    EXPECT_EQ(main.minHeight, 640);
    EXPECT_EQ(main.theme, shell::Theme::Dark);
}

TEST(Configuration, MainWindowDiffersFromDefaultsInSixKeys) {
    const auto c = configuration();
    ASSERT_EQ(c.windowSettings.size(), 1u);
    // ElementsAre also fixes the order in which differing_window_settings_keys reports the keys.
    EXPECT_THAT(shell::differing_window_settings_keys(shell::WindowSettings{}, c.windowSettings[0]),
                ElementsAre("width", "height", "minWidth", "minHeight", "title", "theme"));
}

// A value that the host ignores would be lost without a word.
TEST(Configuration, WindowsDifferFromDefaultsOnlyInKeysTheHostApplies) {
    const auto c = configuration();
    for (const shell::WindowSettings& window : c.windowSettings) {
        for (std::string_view key :
             shell::differing_window_settings_keys(shell::WindowSettings{}, window)) {
            // A key set away from its default that host_applies_window_setting rejects fails here
            // and names the window and the key.
            EXPECT_TRUE(shell::host_applies_window_setting(key)) << window.label << ": " << key;
        }
    }
}

TEST(Configuration, SecurityHasOnlyThePolicy) {
    const auto c = configuration();
    const std::string policy =
        "default-src 'self'; connect-src 'self' http://localhost:4000 https://*; "
        "style-src 'self' 'unsafe-inline'";
    ASSERT_TRUE(c.security.contentSecurityPolicy);
    EXPECT_EQ(*c.security.contentSecurityPolicy, policy);
    // The size repeats the equality check as a count of bytes: three directives joined by "; ".
    EXPECT_EQ(c.security.contentSecurityPolicy->size(), 104u);

    shell::SecuritySettings expected;
    expected.contentSecurityPolicy = policy;
    // Comparing with a default SecuritySettings that has only the policy set proves that every
    // other field keeps its default; the following lines name the main ones.
    EXPECT_EQ(c.security, expected);
    EXPECT_FALSE(c.security.developmentPolicy);
    EXPECT_FALSE(c.security.freezePrototype);
    EXPECT_FALSE(c.security.responseHeaders);
    EXPECT_EQ(c.security.bridgePattern, shell::BridgePattern::Brownfield);
    EXPECT_THAT(c.security.capabilities, IsEmpty());
}

TEST(Configuration, BuildValues) {
    const auto c = configuration();
    ASSERT_TRUE(c.build.developmentUrl);
    EXPECT_EQ(*c.build.developmentUrl,
              (shell::Url{"http://localhost:5185/", "http", "localhost", 5185, "/"}));
    EXPECT_EQ(c.build.webAssetsDir,
              (shell::WebAssetsLocation{shell::WebAssetsLocation::Kind::Folder, {"../dist"}}));
    EXPECT_FALSE(c.build.beforeDevCommand);
    EXPECT_FALSE(c.build.beforeBuildCommand);
    EXPECT_FALSE(c.build.features);
}

TEST(Configuration, PackagingValues) {
    const auto c = configuration();
    const shell::PackagingSettings& p = c.packaging;
    EXPECT_THAT(p.iconFiles, ElementsAre("icons/icon.png", "icons/icon.ico"));

    EXPECT_NE(p.webviewInstallMode.kind, shell::WebviewInstallMode::Kind::FixedRuntime);
    // Besides its kind, the install mode is silent and names no folder.
    EXPECT_EQ(p.webviewInstallMode.kind, shell::WebviewInstallMode::Kind::DownloadBootstrapper);
    EXPECT_TRUE(p.webviewInstallMode.silent);
    EXPECT_FALSE(p.webviewInstallMode.folder);

    const shell::OtherPlatformPackaging& o = p.otherPlatforms;
    EXPECT_EQ(o.bundleVersion, "1");
    EXPECT_EQ(o.macosMinimumSystemVersion, "10.13");
    EXPECT_EQ(o.iosMinimumSystemVersion, "14.0");
    // The disk-image window and icon positions are exact pixel values.
    EXPECT_EQ(o.dmgWindowSize, (shell::WindowSize{660, 400}));
    EXPECT_EQ(o.dmgAppPosition, (shell::IconPosition{180, 170}));
    EXPECT_EQ(o.dmgApplicationFolderPosition, (shell::IconPosition{480, 170}));
    EXPECT_EQ(o.androidMinSdkVersion, 24u);
}

}  // namespace
