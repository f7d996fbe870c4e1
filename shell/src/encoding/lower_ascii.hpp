#pragma once
#include <string>
#include <string_view>

namespace shell {

// ASCII letters in lower case; every other byte as it is (schemes and host names).
inline std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

}  // namespace shell
