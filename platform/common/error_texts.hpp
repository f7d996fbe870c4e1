#pragma once
// Failures that the platform layer finds itself, before or instead of asking the system.
#include <string>
#include <string_view>

namespace platform::error_texts {

inline constexpr std::string_view kProgramNotFound = "program not found";
inline constexpr std::string_view kWriteTookNoBytes = "failed to write whole buffer";
inline constexpr std::string_view kNulInArgument = "nul byte found in provided data";
inline constexpr std::string_view kNulInPath = "paths passed to the system cannot contain NULs";
// Windows' wording of the same, for a path on its way to the system.
inline constexpr std::string_view kNulInWinapiString =
    "strings passed to WinAPI cannot contain NULs";

// Why the private file operations refuse a path that exists. On Windows any reparse point is
// refused as a symbolic link.
inline constexpr std::string_view kSymbolicLink = "it is a symbolic link";
inline constexpr std::string_view kOtherOwner = "it is owned by another user";
inline constexpr std::string_view kNotRegularFile = "it is not a regular file";

// A tool killed at its deadline: "NAME did not finish within N seconds".
inline std::string did_not_finish(std::string_view program, long long seconds) {
    return std::string(program) + " did not finish within " + std::to_string(seconds) +
           (seconds == 1 ? " second" : " seconds");
}

// "refusing PATH: REASON"
inline std::string refused_path(std::string_view path, std::string_view reason) {
    return "refusing " + std::string(path) + ": " + std::string(reason);
}

}  // namespace platform::error_texts
