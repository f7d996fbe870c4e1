#pragma once
#include <optional>
#include <string>

namespace platform {

// The variable's value; nullopt when it is absent. An empty value is present.
std::optional<std::string> get_env(const std::string& name);

}  // namespace platform
