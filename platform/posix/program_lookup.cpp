#include "common/program_lookup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "common/error_texts.hpp"
#include "common/program_search.hpp"
#include "platform/environment.hpp"

namespace platform {
namespace {

std::optional<std::string> own_executable_folder() {
    std::string target(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    auto slash = target.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    return target.substr(0, slash == 0 ? 1 : slash);
}

// Empty and relative entries would name the current folder or a place below it.
bool is_absolute(std::string_view entry) {
    return entry.starts_with('/');
}

// As a shell looks: a file that cannot be run (a folder, a device, a file without the right to
// run it) does not hide the program further down PATH.
bool is_runnable_file(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

Result<std::string> find_program(std::string_view name) {
    std::string wanted(name);
    if (wanted.find('/') != std::string::npos)
        return wanted;
    if (wanted.empty() || wanted.find('\0') != std::string::npos) {
        return fail(std::string(error_texts::kProgramNotFound));
    }
    std::vector<std::string> folders;
    if (auto own = own_executable_folder())
        folders.push_back(*own);
    for (auto& entry : path_list_entries(get_env("PATH").value_or(""), ':', is_absolute))
        folders.push_back(std::move(entry));
    return first_in_folders(folders, wanted, is_runnable_file);
}

}  // namespace platform
