/*
 * Recognises leftover new-file names exactly, so that the cleanup removes only those.
 */
#include "common/new_file_names.hpp"

namespace platform {

bool is_new_file_name(std::string_view candidate, std::string_view prefix,
                      std::string_view suffix) {
    const std::size_t digits = 2 * kNewFileRandomBytes;
    // Length is checked first: a prefix of "k." and a suffix of ".new" need exactly 2 + 16 + 4 =
    // 22 characters.
    if (candidate.size() != prefix.size() + digits + suffix.size() ||
        !candidate.starts_with(prefix) || !candidate.ends_with(suffix)) {
        return false;
    }
    for (char c : candidate.substr(prefix.size(), digits)) {
        // Only lower-case hex counts, as random_hex writes it.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

}  // namespace platform
