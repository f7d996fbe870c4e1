// The engine's browser arguments.
#include <gtest/gtest.h>

#include <string>

#include "win32/browser_arguments.hpp"

namespace {

constexpr char kDefault[] = "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
constexpr char kAutoplay[] = " --autoplay-policy=no-user-gesture-required";

TEST(BrowserArguments, FromTheWindowsRecord) {
    struct Case {
        std::optional<std::string> own;
        std::optional<std::string> proxy;
        std::string expected;
    };
    // Arguments of the record's own replace the defaults rather than join them, even when empty,
    // in which case the autoplay flag loses its leading space. In every case the autoplay flag
    // follows, and a proxy appends --proxy-server with its URL last.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::string(kDefault) + kAutoplay},
        {"--lang=de", std::nullopt, std::string("--lang=de") + kAutoplay},
        {"", std::nullopt, std::string(kAutoplay).substr(1)},
        {std::nullopt, "http://proxy:8080",
         std::string(kDefault) + kAutoplay + " --proxy-server=http://proxy:8080"},
    };
    for (const Case& c : cases) {
        shell::WindowSettings settings;
        settings.additionalBrowserArgs = c.own;
        settings.proxyUrl = c.proxy;
        EXPECT_EQ(shell::win32::browser_arguments(settings), c.expected);
    }
}

}  // namespace
