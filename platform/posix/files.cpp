#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_texts.hpp"
#include "platform/system_error.hpp"
#include "platform/write_in_full.hpp"
#include "unique_fd.hpp"

namespace platform {
namespace {

using posix::UniqueFd;

// The system would read a path only up to its first NUL: refuse it rather than cut it short.
bool holds_nul(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The folder holding `path`, or empty when the path has no parent to create.
std::string parent_of(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return without_trailing_slashes(path.substr(0, slash == 0 ? 1 : slash));
}

Result<void> create_folder_chain(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0)
        return {};
    int code = errno;
    if (code == ENOENT) {
        std::string parent = parent_of(path);
        if (parent.empty() || parent == path)
            return fail(system_error_text(code));
        if (auto made = create_folder_chain(parent); !made)
            return made;
        if (mkdir(path.c_str(), 0700) == 0)
            return {};
        code = errno;
    }
    // Someone else may have made it meanwhile; only a folder is accepted.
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

Result<void> create_private_folders(std::string_view path) {
    if (holds_nul(path))
        return fail(std::string(error_texts::nul_in_path));
    return create_folder_chain(without_trailing_slashes(std::string(path)));
}

Result<void> write_private_file(std::string_view path, std::string_view bytes) {
    if (holds_nul(path))
        return fail(std::string(error_texts::nul_in_path));
    const std::string path_text(path);
    UniqueFd file(open(path_text.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!file)
        return fail(last_system_error_text());
    return write_in_full(bytes, [&](std::string_view rest) -> Result<std::size_t> {
        while (true) {
            ssize_t written = write(file.get(), rest.data(), rest.size());
            if (written >= 0)
                return static_cast<std::size_t>(written);
            if (errno != EINTR)
                return fail(last_system_error_text());
        }
    });
}

}  // namespace platform
