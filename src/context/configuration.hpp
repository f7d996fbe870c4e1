#pragma once
// The program's configuration, compiled in: product identity, the main window, the page's
// content security policy, build and packaging values.
#include <string_view>

#include "platform/result.hpp"
#include "shell/app_configuration.hpp"

namespace veltaro {

inline constexpr std::string_view kProductName = "Veltaro";
inline constexpr std::string_view kVersionText = "1.0.0";
inline constexpr std::string_view kIdentifier = "sundra.veltaro.app";

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; connect-src 'self' http://localhost:4000 https://*; "
    "style-src 'self' 'unsafe-inline'";

inline constexpr std::string_view kDevelopmentUrl = "http://localhost:5185/";

// Fails only when the development address does not parse.
[[nodiscard]] platform::Result<shell::AppConfiguration> build_configuration();

}  // namespace veltaro
