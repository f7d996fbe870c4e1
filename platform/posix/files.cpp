#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/error_texts.hpp"
#include "common/system_error.hpp"
#include "posix/path_checks.hpp"
#include "posix/unique_fd.hpp"

namespace platform {
namespace {

using posix::UniqueFd;

bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder holding `path`, or empty when the path has no parent to create.
std::string parent_of(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return posix::without_trailing_slashes(path.substr(0, slash == 0 ? 1 : slash));
}

// The program's own folder, found in place: a real folder of the user's, made private. The
// checks and the change go through one descriptor, so that nothing can be swapped in between.
Result<void> make_found_folder_private(const std::string& path, int mkdir_error) {
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0)
        return fail(system_error_text(mkdir_error));
    if (S_ISLNK(entry.st_mode))
        return fail(error_texts::refused_path(path, error_texts::kSymbolicLink));
    if (!S_ISDIR(entry.st_mode))
        return fail(system_error_text(mkdir_error));
    UniqueFd folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder) {
        if (errno == ELOOP)
            return fail(error_texts::refused_path(path, error_texts::kSymbolicLink));
        return fail(last_system_error_text());
    }
    struct stat info;
    if (fstat(folder.get(), &info) != 0)
        return fail(last_system_error_text());
    if (auto own = posix::require_own(info, path); !own)
        return own;
    if ((info.st_mode & 077) != 0 && fchmod(folder.get(), 0700) != 0)
        return fail(last_system_error_text());
    return {};
}

// `own` marks the last folder of the path, the program's; the others are the user's.
Result<void> create_folder_chain(const std::string& path, bool own) {
    if (mkdir(path.c_str(), 0700) == 0)
        return {};
    int code = errno;
    if (code == ENOENT) {
        std::string parent = parent_of(path);
        if (parent.empty() || parent == path)
            return fail(system_error_text(code));
        if (auto made = create_folder_chain(parent, false); !made)
            return made;
        if (mkdir(path.c_str(), 0700) == 0)
            return {};
        code = errno;
    }
    // It was there already, or someone else made it meanwhile.
    if (own)
        return make_found_folder_private(path, code);
    if (is_folder(path))
        return {};
    return fail(system_error_text(code));
}

}  // namespace

std::string join_path(std::string_view folder, std::string_view part) {
    if (folder.empty() || part.starts_with('/'))
        return std::string(part);
    std::string joined(folder);
    if (joined.back() != '/')
        joined += '/';
    joined += part;
    return joined;
}

bool is_absolute_path(std::string_view path) {
    return path.starts_with('/');
}

Result<void> create_private_folders(std::string_view path) {
    if (posix::holds_nul(path))
        return fail(std::string(error_texts::kNulInPath));
    return create_folder_chain(posix::without_trailing_slashes(std::string(path)), true);
}

}  // namespace platform
