#pragma once
#include <string>
#include <string_view>

namespace shell {

// A JavaScript string literal, in double quotes, whose value is `text` (UTF-8). Quotes,
// backslashes, control characters, "<", ">", "&", U+2028 and U+2029 are written as escapes,
// so the literal can end neither the script nor a surrounding markup element.
// Bytes that are not valid UTF-8 become U+FFFD.
std::string script_string_literal(std::string_view text);

}  // namespace shell
