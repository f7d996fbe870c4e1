#pragma once
// The few file operations the program needs. "Private" means readable by the user alone where
// the system leaves that to the program (POSIX modes 0700 and 0600); Windows' per-user folders
// already are.
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

// The path `part` inside `folder`; an empty folder gives `part` alone, relative.
std::string join_path(std::string_view folder, std::string_view part);

// Creates the folder and its missing parents; a folder that already exists is accepted.
Result<void> create_private_folders(std::string_view path);

// Writes the bytes as the whole content of the file, creating it or cutting it to zero first.
Result<void> write_private_file(std::string_view path, std::string_view bytes);

}  // namespace platform
