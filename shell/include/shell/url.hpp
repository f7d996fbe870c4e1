#pragma once
#include <optional>
#include <string>

#include "platform/result.hpp"

namespace shell {

// An absolute URL, parsed; `text` is its normalised written form.
struct Url {
    std::string text;
    std::string scheme;
    std::string host;
    std::optional<int> port;
    std::string path;

    bool operator==(const Url&) const = default;
};

[[nodiscard]] platform::Result<Url> parse_url(const std::string& text);

}  // namespace shell
