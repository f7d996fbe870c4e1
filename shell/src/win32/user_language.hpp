#pragma once
#include <string>

namespace shell::win32 {

// The user's locale name, such as "en-US", for the engine's language; empty when unknown.
std::string user_language();

}  // namespace shell::win32
