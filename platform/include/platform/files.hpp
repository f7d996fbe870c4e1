#pragma once
// The few file operations the program needs. The file holds the tunnel's private key: on every
// system it is written whole or not at all, and never through a link (a symbolic link; on
// Windows any reparse point, a junction too).
//
// Every implementation keeps the same contract, with the same failure texts:
// - a path holding a NUL is refused before the system sees it, in the system's own wording
//   (error_texts::kNulInPath; on Windows error_texts::kNulInWinapiString);
// - a failure the system reports is its system error text;
// - a path refused by the checks below reads refused_path(path, reason) with one of the reasons
//   of error_texts (kSymbolicLink; on POSIX also kOtherOwner, kNotRegularFile).
//
// Rights and owners are POSIX-only: there "private" means modes 0700 and 0600, the user's
// alone, and what another user owns is refused. Windows gives the folder and the file the
// default security, which the user's profile folders keep to the user, and checks no owner.
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace platform {

// The path `part` inside `folder`; an empty folder gives `part` alone, relative.
std::string join_path(std::string_view folder, std::string_view part);

// Whether the path names the same place whatever the current folder: on POSIX it begins with a
// slash; on Windows with a drive letter, a colon and a separator, or with two separators (a
// share or a device path).
bool is_absolute_path(std::string_view path);

// Creates the folder and its missing parents. The last folder of the path is the program's own:
// when it exists already it must be a folder itself, not a link to one (refused). The parents
// are the user's business: they may be links. POSIX only: new folders are private; the last
// folder must belong to the user (refused otherwise), and wider rights than the user's alone
// are narrowed to private; the parents keep their rights.
Result<void> create_private_folders(std::string_view path);

// Replaces the file's whole content with the bytes, as one step: they go to a new file in the
// same folder, which is flushed to the disk and closed, and which is then renamed over the old
// one. A failure anywhere (opening, writing, flushing, closing, renaming) removes the new file
// and leaves the old one as it was; nobody ever sees a half-written file. The file, when
// present, must not be a link: a link is refused, not followed and not replaced.
// POSIX: the new file is private; the folder must belong to the user and the file be a regular
// file of the user's; fsync, close, renameat in the folder opened once.
// New files that earlier writes left behind (killed before they could remove them) are removed
// first: only the exact pattern of those names, and never a folder or a link (POSIX: only the
// user's own regular files).
// Windows: the new file has the default security and full sharing; FlushFileBuffers,
// CloseHandle, MoveFileExW replacing the old file and writing through.
Result<void> write_private_file(std::string_view path, std::string_view bytes);

}  // namespace platform
