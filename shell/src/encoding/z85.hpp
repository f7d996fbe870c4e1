#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace shell {

// Z85: every 4 bytes, read as a big-endian number, become 5 characters, most significant first.
// The length must be a multiple of 4.
std::string z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace shell
