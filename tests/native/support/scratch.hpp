#pragma once
// Test helpers: throw-away folders, environment and current folder set for one test, and small
// files. Paths go to and come from the platform layer as UTF-8 text. Each system's half is its
// scratch_system.cpp in support/posix/ or support/win32/; what only POSIX tests use is in
// support/posix/scratch_posix.hpp.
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
extern const char kSeparator;

// A path's UTF-8 text (on Windows, string() would use the ANSI code page instead).
inline std::string text(const fs::path& path) {
    const auto bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
}

inline fs::path path_of(std::string_view utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Removes the folder and all in it, as far as it can.
void remove_tree(const fs::path& path);

// The variable's value in the process's own environment, which the platform layer reads and
// started programs inherit; nothing when it is not set.
std::optional<std::string> env_value(const std::string& name);
// Sets the variable, or with nullopt removes it.
void set_env(const std::string& name, const std::optional<std::string>& value);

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
    std::optional<std::string> read() const { return env_value(name_); }
    void apply(const std::optional<std::string>& value) const { set_env(name_, value); }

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

}  // namespace scratch
