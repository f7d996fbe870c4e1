#include "platform/program_lookup.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

#include "platform/environment.hpp"
#include "platform/error_texts.hpp"
#include "platform/files.hpp"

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
std::vector<std::string> absolute_path_entries() {
    std::vector<std::string> entries;
    auto path = get_env("PATH");
    if (!path)
        return entries;
    std::size_t start = 0;
    while (start <= path->size()) {
        auto end = path->find(':', start);
        if (end == std::string::npos)
            end = path->size();
        std::string entry = path->substr(start, end - start);
        if (!entry.empty() && entry.front() == '/')
            entries.push_back(std::move(entry));
        start = end + 1;
    }
    return entries;
}

bool is_existing_file(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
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
    for (auto& entry : absolute_path_entries()) folders.push_back(std::move(entry));
    for (const auto& folder : folders) {
        std::string candidate = join_path(folder, wanted);
        if (is_existing_file(candidate))
            return candidate;
    }
    return fail(std::string(error_texts::kProgramNotFound));
}

}  // namespace platform
