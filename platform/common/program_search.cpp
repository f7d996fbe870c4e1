/*
 * Holds the two lookup steps shared by every system: splitting a PATH-like list into the entries
 * kept, and finding the first folder that holds the file.
 */
#include "common/program_search.hpp"

#include "common/error_texts.hpp"
#include "platform/files.hpp"

namespace platform {

std::vector<std::string> path_list_entries(std::string_view list, char separator,
                                           const std::function<bool(std::string_view)>& keep) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    // The <= lets a trailing separator yield a last, empty entry for keep to judge: "a;" gives "a"
    // and then "". An empty list gives one empty entry.
    while (start <= list.size()) {
        auto end = list.find(separator, start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view entry = list.substr(start, end - start);
        if (keep(entry))
            entries.emplace_back(entry);
        start = end + 1;
    }
    return entries;
}

Result<std::string> first_in_folders(const std::vector<std::string>& folders, std::string_view name,
                                     const std::function<bool(const std::string&)>& is_file) {
    for (const auto& folder : folders) {
        std::string candidate = join_path(folder, name);
        if (is_file(candidate))
            return candidate;
    }
    // Reached when no folder matched, an empty folder list included.
    return fail(std::string(error_texts::kProgramNotFound));
}

}  // namespace platform
