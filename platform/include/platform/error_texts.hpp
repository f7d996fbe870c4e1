#pragma once
// Failures that the platform layer finds itself, before or instead of asking the system.
#include <string_view>

namespace platform::error_texts {

inline constexpr std::string_view program_not_found = "program not found";
inline constexpr std::string_view write_took_no_bytes = "failed to write whole buffer";
inline constexpr std::string_view nul_in_argument = "nul byte found in provided data";
inline constexpr std::string_view nul_in_path = "paths passed to the system cannot contain NULs";
// Windows' wording of the same, for a path on its way to the system.
inline constexpr std::string_view nul_in_winapi_string =
    "strings passed to WinAPI cannot contain NULs";

}  // namespace platform::error_texts
