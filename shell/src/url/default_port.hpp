#pragma once
#include <optional>
#include <string_view>

namespace shell {

// The URL standard's special schemes that always name a host, with the port each uses when
// none is written (the standard's "file" names none and has no port).
[[nodiscard]] constexpr std::optional<int> default_port(std::string_view scheme) {
    struct SchemePort {
        std::string_view scheme;
        int port;
    };
    constexpr SchemePort kDefaultPorts[] = {
        {"ftp", 21}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443},
    };
    for (const SchemePort& entry : kDefaultPorts) {
        if (entry.scheme == scheme)
            return entry.port;
    }
    return std::nullopt;
}

}  // namespace shell
