/*
 * The POSIX half of the scratch helpers, built on getenv, setenv and unsetenv.
 */
#include <stdlib.h>

#include "support/scratch.hpp"

namespace scratch {

const char kSeparator = '/';

void remove_tree(const fs::path& path) {
    std::error_code ignored;
    // Errors are dropped, and whatever could not be removed stays.
    fs::remove_all(path, ignored);
}

std::optional<std::string> env_value(const std::string& name) {
    const char* value = getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void set_env(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        // The 1 overwrites a value that is already set.
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace scratch
