#pragma once
// The few file operations the program needs. They hold the tunnel's private key, so "private"
// means the user's alone: on POSIX modes 0700 and 0600; on Windows the per-user folders already
// are, and the checks below apply to their owner and to reparse points in place of links.
//
// Every implementation keeps the same contract, with the same failure texts:
// - a path holding a NUL is refused (error_texts::nul_in_path) before the system sees it;
// - a failure the system reports is its system error text;
// - a refusal of the program's own reads refused_path(path, reason) with one of the reasons of
//   error_texts (symbolic_link, other_owner, not_regular_file).
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

// The path `part` inside `folder`; an empty folder gives `part` alone, relative.
std::string join_path(std::string_view folder, std::string_view part);

// Creates the folder and its missing parents; new folders are private. The last folder of the
// path is the program's own: when it exists already it must be a folder itself, not a link to
// one (refused), and belong to the user (refused otherwise); wider rights than the user's alone
// are narrowed to private. The parents are the user's business: they may be links and keep
// their rights.
Result<void> create_private_folders(std::string_view path);

// Replaces the file's whole content with the bytes, as one step: they go to a new private file
// in the same folder, which is flushed to the disk and closed, and which is then renamed over
// the old one. A failure anywhere (opening, writing, flushing, closing, renaming) removes the
// new file and leaves the old one as it was; nobody ever sees a half-written file. The folder
// must belong to the user; the file, when present, must be a regular file of the user's, never
// a link (a link is refused, not followed and not replaced). POSIX: fsync, close, renameat in
// the folder opened once; Windows: FlushFileBuffers, CloseHandle, MoveFileExW replacing the old
// file and writing through, reparse points refused.
Result<void> write_private_file(std::string_view path, std::string_view bytes);

}  // namespace platform
