#pragma once
// What the private folder and file operations check before they trust a path.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "common/error_texts.hpp"
#include "platform/result.hpp"

namespace platform::posix {

// The system would read a path only up to its first NUL: refuse it rather than cut it short.
inline bool holds_nul(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

inline std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Another user could replace or read what lies in a folder of theirs, whatever its mode.
inline Result<void> require_own(const struct stat& info, std::string_view path) {
    if (info.st_uid != geteuid())
        return fail(error_texts::refused_path(path, error_texts::kOtherOwner));
    return {};
}

}  // namespace platform::posix
