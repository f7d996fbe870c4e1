#pragma once
// The configuration record that the shell starts from.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/url.hpp"
#include "shell/window_settings.hpp"

namespace shell {

enum class BridgePattern { Brownfield, Isolation };

struct SecuritySettings {
    std::optional<std::string> contentSecurityPolicy;
    std::optional<std::string> developmentPolicy;
    bool freezePrototype = false;
    // Extra headers for the asset protocol's answers, by name.
    std::optional<std::map<std::string, std::string>> responseHeaders;
    BridgePattern bridgePattern = BridgePattern::Brownfield;
    std::vector<nlohmann::json> capabilities;

    bool operator==(const SecuritySettings&) const = default;
};

// Where the built page files are: a folder, an address or a list of files.
struct WebAssetsLocation {
    enum class Kind { Folder, Url, Files };
    Kind kind = Kind::Folder;
    std::vector<std::string> values;

    bool operator==(const WebAssetsLocation&) const = default;
};

struct BuildSettings {
    std::optional<Url> developmentUrl;
    std::optional<WebAssetsLocation> webAssetsDir;
    std::optional<std::string> beforeDevCommand;
    std::optional<std::string> beforeBuildCommand;
    std::optional<std::vector<std::string>> features;

    bool operator==(const BuildSettings&) const = default;
};

// How an installer provides the web engine's runtime. Only the fixed-runtime mode names a folder.
struct WebviewInstallMode {
    enum class Kind {
        Skip,
        DownloadBootstrapper,
        EmbedBootstrapper,
        OfflineInstaller,
        FixedRuntime
    };
    Kind kind = Kind::DownloadBootstrapper;
    bool silent = true;                 // the bootstrapper and installer modes
    std::optional<std::string> folder;  // the fixed-runtime mode only

    bool operator==(const WebviewInstallMode&) const = default;
};

struct WindowSize {
    unsigned width = 0;
    unsigned height = 0;
    bool operator==(const WindowSize&) const = default;
};

struct IconPosition {
    int x = 0;
    int y = 0;
    bool operator==(const IconPosition&) const = default;
};

// Values for the installers of other platforms; the running program reads none of them.
struct OtherPlatformPackaging {
    std::string bundleVersion;
    std::string macosMinimumSystemVersion;
    std::string iosMinimumSystemVersion;
    WindowSize dmgWindowSize;
    IconPosition dmgAppPosition;
    IconPosition dmgApplicationFolderPosition;
    unsigned androidMinSdkVersion = 0;
    bool allowDowngrades = false;
    bool debianDesktopEntry = false;
    bool rpmCompression = false;

    bool operator==(const OtherPlatformPackaging&) const = default;
};

struct PackagingSettings {
    bool active = false;
    std::vector<std::string> iconFiles;
    WebviewInstallMode webviewInstallMode;
    OtherPlatformPackaging otherPlatforms;

    bool operator==(const PackagingSettings&) const = default;
};

struct AppConfiguration {
    std::string displayName;
    std::string version;
    std::string identifier;
    std::vector<WindowSettings> windowSettings;
    SecuritySettings security;
    BuildSettings build;
    PackagingSettings packaging;
    std::map<std::string, nlohmann::json> pluginSettings;

    bool operator==(const AppConfiguration&) const = default;
};

}  // namespace shell
