#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace embed {

// The type the page file is served with: a type that its content alone shows, other than
// plain text (an SVG's content is not looked at), else the type its extension names.
[[nodiscard]] std::string content_type_of(std::string_view path,
                                          std::span<const std::uint8_t> bytes);

}  // namespace embed
