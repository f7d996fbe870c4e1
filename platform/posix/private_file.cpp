#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "common/error_texts.hpp"
#include "common/new_file_names.hpp"
#include "common/system_error.hpp"
#include "common/write_in_full.hpp"
#include "platform/files.hpp"
#include "platform/random.hpp"
#include "posix/path_checks.hpp"
#include "posix/unique_fd.hpp"

namespace platform {
namespace {

using posix::UniqueFd;

struct FolderAndName {
    std::string folder;
    std::string name;
};

FolderAndName split(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

Result<UniqueFd> open_own_folder(const std::string& folder) {
    UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return fail(last_system_error_text());
    struct stat info;
    if (fstat(fd.get(), &info) != 0)
        return fail(last_system_error_text());
    if (auto own = posix::require_own(info, folder); !own)
        return fail(own.error_text());
    return fd;
}

// What the new file may take the place of: nothing, or a regular file of the user's.
Result<void> check_replaceable(int folder, const std::string& name, const std::string& path) {
    struct stat info;
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return {};
        return fail(last_system_error_text());
    }
    if (S_ISLNK(info.st_mode))
        return fail(error_texts::refused_path(path, error_texts::kSymbolicLink));
    if (S_ISDIR(info.st_mode))
        return fail(system_error_text(EISDIR));
    if (!S_ISREG(info.st_mode))
        return fail(error_texts::refused_path(path, error_texts::kNotRegularFile));
    return posix::require_own(info, path);
}

// The new file, under a hidden name of its own until it is renamed; removed unless kept.
class NewFile {
  public:
    NewFile(int folder, std::string name, UniqueFd file)
        : folder_(folder), name_(std::move(name)), file_(std::move(file)) {}
    NewFile(NewFile&& other) noexcept
        : folder_(other.folder_),
          name_(std::move(other.name_)),
          file_(std::move(other.file_)),
          kept_(std::exchange(other.kept_, true)) {}
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    NewFile& operator=(NewFile&&) = delete;
    ~NewFile() {
        if (!kept_)
            unlinkat(folder_, name_.c_str(), 0);
    }

    int fd() const { return file_.get(); }
    const std::string& name() const { return name_; }
    [[nodiscard]] bool close() { return file_.close(); }
    void keep() { kept_ = true; }

  private:
    int folder_;
    std::string name_;
    UniqueFd file_;
    bool kept_ = false;
};

std::string new_file_prefix(const std::string& name) {
    return "." + name.substr(0, 32) + ".new-";
}

// Removes the new files that earlier writes of this file left behind, killed before they could
// remove them: each holds a copy of the key. Only the user's own regular files of exactly that
// pattern go; links are not followed, and nothing that cannot be read is a failure of the write.
void remove_left_new_files(int folder, const std::string& name) {
    UniqueFd listing_fd(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing_fd)
        return;
    DIR* listing = fdopendir(listing_fd.get());
    if (listing == nullptr)
        return;
    (void)listing_fd.release();  // closedir closes it
    const std::string prefix = new_file_prefix(name);
    while (const dirent* entry = readdir(listing)) {
        if (!is_new_file_name(entry->d_name, prefix, ""))
            continue;
        struct stat info;
        if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == geteuid()) {
            unlinkat(folder, entry->d_name, 0);
        }
    }
    closedir(listing);
}

Result<NewFile> create_new_file(int folder, const std::string& name) {
    // A few tries, in case a name is taken; each is new to the folder.
    int code = EEXIST;
    for (int attempt = 0; attempt < 8 && code == EEXIST; ++attempt) {
        auto suffix = random_hex(kNewFileRandomBytes);
        if (!suffix)
            return fail(suffix.error_text());
        std::string temp = new_file_prefix(name) + suffix.value();
        UniqueFd file(openat(folder, temp.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file)
            return NewFile(folder, std::move(temp), std::move(file));
        code = errno;
    }
    return fail(system_error_text(code));
}

Result<void> write_sync_and_close(NewFile& file, std::string_view bytes) {
    auto written = write_in_full(bytes, [&](std::string_view rest) -> Result<std::size_t> {
        while (true) {
            ssize_t count = write(file.fd(), rest.data(), rest.size());
            if (count >= 0)
                return static_cast<std::size_t>(count);
            if (errno != EINTR)
                return fail(last_system_error_text());
        }
    });
    if (!written)
        return written;
    // The key must be on the disk before the file's name leads to it.
    if (fsync(file.fd()) != 0)
        return fail(last_system_error_text());
    // A failed close can be the report of a failed write.
    if (!file.close())
        return fail(last_system_error_text());
    return {};
}

}  // namespace

Result<void> write_private_file(std::string_view path, std::string_view bytes) {
    if (posix::holds_nul(path))
        return fail(std::string(error_texts::kNulInPath));
    const std::string path_text(path);
    auto [folder_path, name] = split(path_text);
    if (name.empty())
        return fail(system_error_text(EISDIR));

    auto folder = open_own_folder(folder_path);
    if (!folder)
        return fail(folder.error_text());
    const int folder_fd = folder.value().get();
    if (auto replaceable = check_replaceable(folder_fd, name, path_text); !replaceable)
        return replaceable;

    remove_left_new_files(folder_fd, name);
    auto file = create_new_file(folder_fd, name);
    if (!file)
        return fail(file.error_text());
    if (auto done = write_sync_and_close(file.value(), bytes); !done)
        return done;
    if (renameat(folder_fd, file.value().name().c_str(), folder_fd, name.c_str()) != 0)
        return fail(last_system_error_text());
    file.value().keep();
    // Makes the rename itself last; the new content is in place either way, and some file
    // systems cannot flush a folder, so its result does not count.
    (void)fsync(folder_fd);
    return {};
}

}  // namespace platform
