/*
 * Reads one environment variable, copying its text, or giving no value when it is unset.
 */
#include "platform/environment.hpp"

#include <cstdlib>

namespace platform {

std::optional<std::string> get_env(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

}  // namespace platform
