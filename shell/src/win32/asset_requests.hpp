#pragma once
#include <string>
#include <string_view>

namespace shell::win32 {

// The request target of an address: "http://app.localhost/a/b?c#d" → "/a/b?c#d"; "/" when the
// address names no path.
std::string request_target(std::string_view uri);

}  // namespace shell::win32
