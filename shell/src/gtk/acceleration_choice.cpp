/*
 * Decides whether webviews keep the engine's hardware acceleration. A forced value of "never" or
 * "default" wins. Otherwise, a missing GL or a renderer whose lowercased name contains a known
 * software rasteriser's name turns acceleration off.
 */
#include "gtk/acceleration_choice.hpp"

#include <array>

#include "encoding/lower_ascii.hpp"

namespace shell::gtk {

bool is_software_renderer(const GlRenderer& renderer) {
    // No GL at all is treated like a software renderer, so acceleration is turned off.
    if (!renderer.available) {
        return true;
    }
    constexpr std::array<std::string_view, 3> kSoftwareRenderers = {"llvmpipe", "softpipe",
                                                                    "swrast"};
    // The name is lowercased so the substring test ignores case: "LLVMpipe" matches "llvmpipe". An
    // empty name matches none and counts as hardware.
    const std::string name = lower_ascii(renderer.name);
    for (const std::string_view software : kSoftwareRenderers) {
        if (name.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

HardwareAcceleration choose_hardware_acceleration(const std::optional<std::string>& forced,
                                                  const GlRenderer& renderer) {
    // Comparing an empty optional with a literal is false, so an unset choice and any other text,
    // say "always", fall through to detection.
    if (forced == "never") {
        return HardwareAcceleration::Never;
    }
    if (forced == "default") {
        return HardwareAcceleration::EngineDefault;
    }
    return is_software_renderer(renderer) ? HardwareAcceleration::Never
                                          : HardwareAcceleration::EngineDefault;
}

}  // namespace shell::gtk
