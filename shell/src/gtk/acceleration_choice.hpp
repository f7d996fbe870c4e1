#pragma once
// Whether the webviews leave hardware acceleration to the engine or turn it off. On a software
// GL driver the engine's GPU painting is far slower than painting without it.
#include <optional>
#include <string>
#include <string_view>

namespace shell::gtk {

enum class HardwareAcceleration { EngineDefault, Never };

// The display's GL, as its driver names the renderer.
struct GlRenderer {
    bool available = false;
    std::string name;  // empty when the driver does not say
};

// llvmpipe, softpipe, swrast, or no GL at all.
[[nodiscard]] bool is_software_renderer(const GlRenderer& renderer);

// The forced choice ("never" or "default"; any other value is ignored) when there is one,
// otherwise "never" on a software renderer only.
[[nodiscard]] HardwareAcceleration choose_hardware_acceleration(
    const std::optional<std::string>& forced, const GlRenderer& renderer);

}  // namespace shell::gtk
