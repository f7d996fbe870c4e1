#pragma once
// Standard Base64 (RFC 4648, with padding), for byte payloads between the page and the shell.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict: only the standard alphabet, a length that is a multiple of four, padding only at
// the end and unused bits zero. Anything else gives nothing.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

}  // namespace shell
