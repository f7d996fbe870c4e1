// A window's page address: page paths are served under the host's page origin, other
// addresses load as they are.
#include "host/window_address.hpp"

#include <gtest/gtest.h>

namespace {

using Kind = shell::WindowUrl::Kind;

TEST(WindowAddress, PagePathsGoUnderThePageOriginAndExternalAddressesStay) {
    struct Case {
        Kind kind;
        const char* value;
        const char* address;
        const char* origin = "app://localhost";
    };
    const Case cases[] = {
        {Kind::App, "index.html", "app://localhost/index.html"},
        {Kind::App, "/index.html", "app://localhost/index.html"},
        {Kind::App, "//guide/start.html", "app://localhost/guide/start.html"},
        {Kind::App, "docs.html?tab=2#top", "app://localhost/docs.html?tab=2#top"},
        {Kind::App, "", "app://localhost/"},
        {Kind::App, "/index.html", "http://app.localhost/index.html", "http://app.localhost"},
        {Kind::External, "https://example.org/start?x=1", "https://example.org/start?x=1"},
        // An external address is not a page path, whatever it starts with.
        {Kind::External, "/index.html", "/index.html"},
        {Kind::External, "/index.html", "/index.html", "http://app.localhost"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::window_address(shell::WindowUrl{c.kind, c.value}, c.origin), c.address)
            << c.value;
    }
}

}  // namespace
