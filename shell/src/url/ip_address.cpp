/*
 * Checks text against the standard's IPv4 and IPv6 address grammars without converting it. IPv4 is
 * read as four dot-separated decimal octets. IPv6 is split at its one "::", and count_groups
 * tallies each side, with an IPv4 tail worth two groups. The total must be exactly eight with no
 * gap, or at most seven with one.
 */
#include "url/ip_address.hpp"

#include <algorithm>

namespace shell {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool all_of(std::string_view text, bool (*test)(char)) {
    return std::all_of(text.begin(), text.end(), test);
}

// Counts the groups of "h16:h16:…" (the last one may be an IPv4 address, worth two) into
// `groups`; false when a group is malformed. An empty text has no groups.
bool count_groups(std::string_view text, bool ipv4_last, int& groups) {
    while (!text.empty()) {
        const std::size_t colon = text.find(':');
        const std::string_view group = text.substr(0, colon);
        const bool last = colon == std::string_view::npos;
        // An IPv4 form is accepted only as the final group, and only where the caller allows it.
        if (last && ipv4_last && is_ipv4_address(group)) {
            groups += 2;
        } else if (!group.empty() && group.size() <= 4 && all_of(group, is_hex_digit)) {
            groups += 1;
        } else {
            return false;
        }
        if (last)
            break;
        text.remove_prefix(colon + 1);
        // A trailing colon leaves nothing to read; a leading one has already failed above as an
        // empty group.
        if (text.empty())
            return false;  // a trailing single colon
    }
    return true;
}

}  // namespace

bool is_ipv4_address(std::string_view text) {
    for (int octet = 0; octet < 4; ++octet) {
        const std::size_t dot = octet < 3 ? text.find('.') : text.size();
        const std::string_view digits = text.substr(0, dot);
        // Three-digit octets compare as strings of equal length: "256" > "255" fails, "199"
        // passes.
        if (dot == std::string_view::npos || digits.empty() || digits.size() > 3 ||
            !all_of(digits, is_digit) || (digits.size() > 1 && digits.front() == '0') ||
            (digits.size() == 3 && digits > "255")) {
            return false;
        }
        text.remove_prefix(octet < 3 ? dot + 1 : dot);
    }
    return text.empty();
}

bool is_ipv6_address(std::string_view text) {
    const std::size_t gap = text.find("::");
    int groups = 0;
    if (gap == std::string_view::npos) {
        return count_groups(text, true, groups) && groups == 8;
    }
    const std::string_view after = text.substr(gap + 2);
    if (after.find("::") != std::string_view::npos || after.starts_with(':'))
        return false;
    return count_groups(text.substr(0, gap), false, groups) && count_groups(after, true, groups) &&
           groups <= 7;
}

}  // namespace shell
