/*
 * Builds the app's configuration from fixed values: one main window, the content security policy,
 * build settings and packaging settings. Only the development address is parsed here, so its parse
 * error is the only failure this can return.
 */
#include "context/configuration.hpp"

#include <string>
#include <utility>

namespace veltaro {
namespace {

shell::WindowSettings main_window() {
    shell::WindowSettings window;
    window.label = "main";
    // An app path, so the window's address is resolved against the asset origin rather than used
    // as it stands.
    window.url = shell::WindowUrl{shell::WindowUrl::Kind::App, "index.html"};
    window.title = std::string(kProductName);
    // Logical pixels, which the window scales by its monitor's DPI; each minimum stays below the
    // starting size.
    window.width = 480;
    window.height = 780;
    window.minWidth = 400;
    window.minHeight = 640;
    window.theme = shell::Theme::Dark;
    return window;
}

shell::SecuritySettings security() {
    shell::SecuritySettings settings;
    settings.contentSecurityPolicy = std::string(kContentSecurityPolicy);
    return settings;
}

platform::Result<shell::BuildSettings> build_values() {
    auto developmentUrl = shell::parse_url(std::string(kDevelopmentUrl));
    if (!developmentUrl) {
        // The parse error's text is passed on, so the caller sees why the address was refused.
        return platform::fail(developmentUrl.error_text());
    }
    shell::BuildSettings settings;
    settings.developmentUrl = std::move(developmentUrl).value();
    settings.webAssetsDir =
        shell::WebAssetsLocation{shell::WebAssetsLocation::Kind::Folder, {"../dist"}};
    return settings;
}

shell::PackagingSettings packaging() {
    shell::PackagingSettings settings;
    settings.iconFiles = {"icons/icon.png", "icons/icon.ico"};
    // Installers use the runtime present on the machine or fetch it, quietly; no fixed folder.
    settings.webviewInstallMode = shell::WebviewInstallMode{
        shell::WebviewInstallMode::Kind::DownloadBootstrapper, true, std::nullopt};

    shell::OtherPlatformPackaging& other = settings.otherPlatforms;
    other.bundleVersion = "1";
    other.macosMinimumSystemVersion = "10.13";
    other.iosMinimumSystemVersion = "14.0";
    other.dmgWindowSize = {660, 400};
    other.dmgAppPosition = {180, 170};
    other.dmgApplicationFolderPosition = {480, 170};
    other.androidMinSdkVersion = 24;
    other.allowDowngrades = true;
    return settings;
}

}  // namespace

platform::Result<shell::AppConfiguration> build_configuration() {
    shell::AppConfiguration configuration;
    configuration.displayName = std::string(kProductName);
    configuration.version = std::string(kVersionText);
    configuration.identifier = std::string(kIdentifier);
    // A list with exactly one entry, the main window.
    configuration.windowSettings = {main_window()};
    configuration.security = security();

    // On failure the partly filled configuration is dropped, and only the error text is returned.
    auto build = build_values();
    if (!build) {
        return platform::fail(build.error_text());
    }
    configuration.build = std::move(build).value();
    configuration.packaging = packaging();
    return configuration;
}

}  // namespace veltaro
