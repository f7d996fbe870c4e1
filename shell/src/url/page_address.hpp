#pragma once
// A page's address read into the parts that the gate and the page-origin checks compare.
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The parts of a page's address that the gate compares; escapes of reserved characters stay
// escaped, so that an encoded slash never passes for one.
struct AddressParts {
    std::string scheme;
    std::string host;
    std::optional<int> port;  // the written port, or the scheme's default
    bool hasUserInfo = false;
    std::string path;
};

// Nothing for an address without a host, or with port 0, which names no page; nor for one
// that does not parse.
[[nodiscard]] std::optional<AddressParts> parse_address(std::string_view url);

}  // namespace shell
