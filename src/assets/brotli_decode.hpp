#pragma once
// Decoding of one stored Brotli stream.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace veltaro {

// The decoded bytes of exactly one complete stream; none for a corrupt, cut or padded one.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decode_brotli(
    std::span<const std::uint8_t> stream);

}  // namespace veltaro
