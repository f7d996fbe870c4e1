#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace embed {

// The policy source for a script: "'sha256-" + Base64 (padded) of its SHA-256 + "'".
[[nodiscard]] std::string csp_sha256_source(std::span<const std::uint8_t> bytes);

}  // namespace embed
