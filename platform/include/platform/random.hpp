#pragma once
#include <cstdint>
#include <span>

#include "platform/result.hpp"

namespace platform {

// Fills the buffer from the system's random generator.
Result<void> fill_random(std::span<std::uint8_t> buffer);

}  // namespace platform
