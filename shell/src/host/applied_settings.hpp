#pragma once
// Which window settings the host applies to the windows it creates; it keeps the other keys in
// the record without effect on any window. The host that the shell is built with defines it.
#include <string_view>

namespace shell {

[[nodiscard]] bool host_applies_window_setting(std::string_view key);

}  // namespace shell
