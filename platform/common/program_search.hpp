#pragma once
// The steps of the program lookup that every system takes alike; each system brings its own
// list separator, its idea of an absolute folder and its test for a file.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace platform {

// The entries of a PATH-like list, `separator` between them, that `keep` accepts, in order.
std::vector<std::string> path_list_entries(std::string_view list, char separator,
                                           const std::function<bool(std::string_view)>& keep);

// The first of the folders, in order, holding a file `name` by `is_file`; fails with
// "program not found" when none does.
Result<std::string> first_in_folders(const std::vector<std::string>& folders, std::string_view name,
                                     const std::function<bool(const std::string&)>& is_file);

}  // namespace platform
