/*
 * Checks how the shell decides whether to turn hardware acceleration off. is_software_renderer
 * judges a GL renderer description, and choose_hardware_acceleration lets a forced setting win
 * over that judgement. Only the exact lowercase words "never" and "default" force a choice. Any
 * other setting, empty or unset, falls back to the renderer check, which gives Never for a
 * software renderer or no GL at all, and EngineDefault otherwise.
 */
#include "gtk/acceleration_choice.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using shell::gtk::GlRenderer;
using shell::gtk::HardwareAcceleration;

// One renderer, and whether is_software_renderer must call it software.
struct RendererCase {
    GlRenderer renderer;
    bool software;
};

// Matching ignores case, as the upper-case name shows. A missing GL counts as software, while a
// present GL with an empty name does not.
TEST(HardwareAcceleration, SoftwareRenderersAndNoGlAtAllAreSoftware) {
    const std::vector<RendererCase> cases = {
        {{true, "llvmpipe (LLVM 15.0.6, 256 bits)"}, true},
        {{true, "softpipe"}, true},
        {{true, "Mesa swrast"}, true},
        {{true, "LLVMPIPE (LLVM 17.0.0, 128 bits)"}, true},
        {{false, ""}, true},
        {{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, false},
        {{true, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)"}, false},
        // A driver that does not name its renderer is taken for a real one.
        {{true, ""}, false},
    };
    for (const RendererCase& c : cases) {
        EXPECT_EQ(shell::gtk::is_software_renderer(c.renderer), c.software) << c.renderer.name;
    }
}

// forced is the setting given to the chooser, or nullopt when none is given.
struct ChoiceCase {
    std::optional<std::string> forced;
    GlRenderer renderer;
    HardwareAcceleration chosen;
};

TEST(HardwareAcceleration, ForcedChoiceElseNeverOnSoftwareOnly) {
    const GlRenderer software{true, "llvmpipe (LLVM 15.0.6, 256 bits)"};
    const GlRenderer gpu{true, "Mesa Intel(R) Arc(tm) Graphics (MTL)"};
    const std::vector<ChoiceCase> cases = {
        {std::nullopt, software, HardwareAcceleration::Never},
        {std::nullopt, GlRenderer{false, ""}, HardwareAcceleration::Never},
        {std::nullopt, gpu, HardwareAcceleration::EngineDefault},
        {"never", gpu, HardwareAcceleration::Never},
        {"default", software, HardwareAcceleration::EngineDefault},
        // Anything else leaves the choice to the renderer.
        {"", software, HardwareAcceleration::Never},
        {"NEVER", gpu, HardwareAcceleration::EngineDefault},
        {"always", software, HardwareAcceleration::Never},
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(shell::gtk::choose_hardware_acceleration(c.forced, c.renderer), c.chosen)
            << c.forced.value_or("(unset)") << " on " << c.renderer.name;
    }
}

}  // namespace
