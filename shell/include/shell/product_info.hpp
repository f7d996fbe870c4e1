#pragma once
// Who made the program and which version it is, as the application context carries it.
#include <string>
#include <string_view>

#include "shell/semantic_version.hpp"

namespace shell {

struct ProductInfo {
    std::string displayName;
    SemanticVersion version;
    std::string_view authors;
    std::string_view description;
    std::string_view packageName;

    bool operator==(const ProductInfo&) const = default;
};

}  // namespace shell
