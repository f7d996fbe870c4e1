#pragma once
// The initialisation script as written in shell/page/invoke-init.js: one function expression,
// compiled in at build time.
#include <string_view>

namespace shell {

[[nodiscard]] std::string_view invoke_init_template();

}  // namespace shell
