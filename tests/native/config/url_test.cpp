/*
 * Tests shell::parse_url: each accepted case names its input with the expected normalised text,
 * scheme, host, port and path, and each refused input must give an error with a message. The last
 * test turns GLib warnings into fatal errors so that refusing its inputs cannot go through a GLib
 * warning.
 */
#include "shell/url.hpp"

#include <optional>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

namespace {

struct Parsed {
    std::string input;
    std::string text;
    std::string scheme;
    std::string host;
    // Unset when the URL has no port or gives the scheme's default: ":80" on http is dropped from
    // both port and text.
    std::optional<int> port;
    std::string path;
};

TEST(ParseUrl, ReadsAndNormalises) {
    const std::vector<Parsed> cases = {
        {"http://localhost:5185/", "http://localhost:5185/", "http", "localhost", 5185, "/"},
        {"http://localhost:5185", "http://localhost:5185/", "http", "localhost", 5185, "/"},
        {"HTTP://LocalHost:4000/Page", "http://localhost:4000/Page", "http", "localhost", 4000,
         "/Page"},
        {"http://localhost:80/a", "http://localhost/a", "http", "localhost", std::nullopt, "/a"},
        {"https://example.org", "https://example.org/", "https", "example.org", std::nullopt, "/"},
        {"https://example.org:8443/x?q=1#top", "https://example.org:8443/x?q=1#top", "https",
         "example.org", 8443, "/x"},
        {"http://[::1]:4000/", "http://[::1]:4000/", "http", "::1", 4000, "/"},
        {"file:///tmp/dist", "file:///tmp/dist", "file", "", std::nullopt, "/tmp/dist"},
    };
    for (const Parsed& c : cases) {
        const auto url = shell::parse_url(c.input);
        // ASSERT stops at the first unparsed case and prints its error, since the checks after it
        // would read a missing value.
        ASSERT_TRUE(url) << c.input << ": " << url.error();
        EXPECT_EQ(url.value().text, c.text) << c.input;
        EXPECT_EQ(url.value().scheme, c.scheme) << c.input;
        EXPECT_EQ(url.value().host, c.host) << c.input;
        EXPECT_EQ(url.value().port, c.port) << c.input;
        EXPECT_EQ(url.value().path, c.path) << c.input;
    }
}

TEST(ParseUrl, RefusesWhatIsNoAbsoluteUrl) {
    const std::vector<std::string> cases = {
        "",
        "index.html",
        "/index.html",
        "http://",
        "http:///path",
        "http://localhost:99999/",
        "http://localhost:-1/",
        "http://local host/",
        "http://localhost/%zz",
        "http://[::1/",
        std::string("http://localhost/\0evil", 22),
    };
    for (const std::string& input : cases) {
        const auto url = shell::parse_url(input);
        EXPECT_FALSE(url) << '"' << input << "\" gave " << (url ? url.value().text : "");
        if (!url) {
            EXPECT_FALSE(url.error().empty());
        }
    }
}

// After dot removal these have no host and a path beginning with "//", which GLib cannot write
// back: a parse failure, with no GLib warning on the way.
TEST(ParseUrl, RefusesAHostlessPathThatWouldReadAsAHost) {
    // Warnings and criticals now abort the process, so parse_url must refuse these inputs without
    // logging; the old flags are put back after the loop.
    const GLogLevelFlags old_fatal = g_log_set_always_fatal(
        static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
    for (const std::string input : {"a:/.//x", "p:/..//x", "p:/.//", "x:/a/..//b"}) {
        const auto url = shell::parse_url(input);
        EXPECT_FALSE(url) << '"' << input << "\" gave " << (url ? url.value().text : "");
        if (!url) {
            // rfind with position 0 checks only for the prefix.
            EXPECT_EQ(url.error().rfind("invalid URL: ", 0), 0u) << url.error();
        }
    }
    g_log_set_always_fatal(old_fatal);
}

}  // namespace
