/*
 * Joins the engine's arguments for one window into one line, with spaces between them.
 */
#include "win32/browser_arguments.hpp"

#include <string_view>

namespace shell::win32 {
namespace {

constexpr std::string_view kDefaultArguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";
constexpr std::string_view kAutoplay = "--autoplay-policy=no-user-gesture-required";
constexpr std::string_view kProxy = "--proxy-server=";

void append(std::string& arguments, std::string_view argument) {
    if (!arguments.empty())
        arguments += ' ';
    arguments += argument;
}

}  // namespace

std::string browser_arguments(const WindowSettings& settings) {
    // A window's own arguments replace the default entirely. When they are empty, append adds no
    // leading space.
    std::string arguments = settings.additionalBrowserArgs.value_or(std::string(kDefaultArguments));
    append(arguments, kAutoplay);
    // The proxy address is appended unquoted, after the autoplay switch.
    if (settings.proxyUrl)
        append(arguments, std::string(kProxy) + *settings.proxyUrl);
    return arguments;
}

}  // namespace shell::win32
