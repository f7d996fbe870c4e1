#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "platform/result.hpp"

namespace platform {

// Fills the buffer from the system's random generator.
Result<void> fill_random(std::span<std::uint8_t> buffer);

// `byte_count` random bytes as lower-case hex: a part of a name that nobody can guess.
Result<std::string> random_hex(std::size_t byte_count);

}  // namespace platform
