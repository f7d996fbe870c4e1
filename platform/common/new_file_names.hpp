#pragma once
// The names under which a private file's new content is written before it takes the file's
// place. A write killed halfway leaves one behind, with the key in it: the next write of the
// file removes those, and must know them exactly, so that nothing else is ever removed.
#include <cstddef>
#include <string_view>

namespace platform {

// Random bytes in each such name, written as twice as many lower-case hex digits.
inline constexpr std::size_t kNewFileRandomBytes = 8;

// Whether `candidate` is exactly `prefix`, the hex digits of kNewFileRandomBytes bytes, and
// `suffix`.
bool is_new_file_name(std::string_view candidate, std::string_view prefix, std::string_view suffix);

}  // namespace platform
