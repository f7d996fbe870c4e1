#pragma once
// Test helpers: throw-away folders, environment and current folder set for one test, and small
// files. Paths go to and come from the platform layer as UTF-8 text.
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

namespace scratch {

namespace fs = std::filesystem;

// The separator the platform layer joins paths with.
#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// A path's UTF-8 text (on Windows, string() would use the ANSI code page instead).
inline std::string text(const fs::path& path) {
    const auto bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
}

inline fs::path path_of(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Removes the folder and all in it, as far as it can.
inline void remove_tree(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
#ifdef _WIN32
    // Under Wine a program's end is seen a moment before its current folder is let go.
    for (int attempt = 0; ignored && attempt < 200; ++attempt) {
        Sleep(10);
        ignored.clear();
        fs::remove_all(path, ignored);
    }
#endif
}

class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            fs::path candidate =
                fs::temp_directory_path() / ("veltaro-test-" + std::to_string(random()));
            if (fs::create_directory(candidate)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no fresh temporary folder");
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        remove_tree(path_);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& part) const { return text(path_ / path_of(part)); }

  private:
    fs::path path_;
};

// Sets (or, with nullopt, removes) one environment variable until the end of the scope.
class ScopedEnv {
  public:
    ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
        old_ = read();
        apply(value);
    }
    ~ScopedEnv() { apply(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
#ifdef _WIN32
    // The process's own block, which the platform layer reads and started programs inherit.
    std::optional<std::string> read() const {
        const std::wstring name = path_of(name_).wstring();
        SetLastError(ERROR_SUCCESS);
        const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
        if (size == 0)
            return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt
                                                            : std::optional<std::string>("");
        std::wstring value(size, L'\0');
        value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), size));
        return text(fs::path(value));
    }
    void apply(const std::optional<std::string>& value) const {
        const std::wstring name = path_of(name_).wstring();
        SetEnvironmentVariableW(name.c_str(), value ? path_of(*value).c_str() : nullptr);
    }
#else
    std::optional<std::string> read() const {
        const char* value = getenv(name_.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    void apply(const std::optional<std::string>& value) const {
        if (value) {
            setenv(name_.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
#endif
    std::string name_;
    std::optional<std::string> old_;
};

class ScopedCurrentFolder {
  public:
    explicit ScopedCurrentFolder(const fs::path& folder) : old_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedCurrentFolder() { fs::current_path(old_); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

  private:
    fs::path old_;
};

inline void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The names in a folder, so that a test sees what else a write left there (a temporary file
// left behind, say).
inline std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(text(entry.path().filename()));
    return names;
}

#ifndef _WIN32
// Lets this process write files of at most `bytes` until the end of the scope: a write past it
// fails with EFBIG (the signal the system would send instead is ignored meanwhile).
class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &oldLimit_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = oldLimit_;
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            throw std::runtime_error("setrlimit failed");
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &oldLimit_);
        signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  private:
    rlimit oldLimit_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// A shell script that can be started as a program.
inline void write_script(const fs::path& path, const std::string& body) {
    write_file(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

inline unsigned mode_of(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}
#endif

}  // namespace scratch
