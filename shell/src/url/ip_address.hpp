#pragma once
#include <string_view>

namespace shell {

// The standard's IPv4address: four decimal octets, none with a leading zero.
[[nodiscard]] bool is_ipv4_address(std::string_view text);

// The standard's IPv6address: eight groups of one to four hex digits, the last two of which may
// be written as an IPv4 address, and one run of them may be left out as "::". No zone.
[[nodiscard]] bool is_ipv6_address(std::string_view text);

}  // namespace shell
