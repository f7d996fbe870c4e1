/*
 * Tests two parsers that return either a value or an error text. parse_url accepts only absolute
 * URLs and gives a normalised text with scheme, host, port and path. parse_uri splits any URI,
 * hostless ones included, into seven parts.
 */
#include "shell/url.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "url/uri.hpp"

namespace {

// One case: the input, then the expected normalised text and parts. The port is nullopt when the
// URL gives none or gives the scheme's default.
struct Parsed {
    std::string input;
    std::string text;
    std::string scheme;
    std::string host;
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
        ASSERT_TRUE(url) << c.input << ": " << url.error_text();
        EXPECT_EQ(url.value().text, c.text) << c.input;
        EXPECT_EQ(url.value().scheme, c.scheme) << c.input;
        EXPECT_EQ(url.value().host, c.host) << c.input;
        EXPECT_EQ(url.value().port, c.port) << c.input;
        EXPECT_EQ(url.value().path, c.path) << c.input;
    }
}

TEST(ParseUrl, RefusesWhatIsNoAbsoluteUrl) {
    // Among the refused inputs, the last holds an embedded NUL and is built with an explicit
    // length so the NUL is kept.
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
            EXPECT_FALSE(url.error_text().empty());
        }
    }
}

// After dot removal these have no host and a path beginning with "//", which would be read
// back as a host: a parse failure.
TEST(ParseUrl, RefusesAHostlessPathThatWouldReadAsAHost) {
    for (const std::string input : {"a:/.//x", "p:/..//x", "p:/.//", "x:/a/..//b"}) {
        const auto url = shell::parse_url(input);
        EXPECT_FALSE(url) << '"' << input << "\" gave " << (url ? url.value().text : "");
        if (!url) {
            // rfind at position 0 checks that the error text begins with the prefix.
            EXPECT_EQ(url.error_text().rfind("invalid URL: ", 0), 0u) << url.error_text();
        }
    }
}

TEST(ParseUri, SplitsEveryPart) {
    // The userinfo '%70' decodes to 'p' and the port '08' reads as 8. Dot segments are removed,
    // the encoded slash stays encoded with upper-case hex, and the query '%41' decodes to 'A'.
    const auto parts = shell::parse_uri("HTTP://u:%70@[::1]:08/a/./b/../c%2f?q=%41#F");
    ASSERT_TRUE(parts) << parts.error_text();
    const shell::UriParts expected{"http", "u:p", "::1", 8, "/a/c%2F", "q=A", "F"};
    EXPECT_EQ(parts.value(), expected);

    const auto hostless = shell::parse_uri("mailto:a@b");
    ASSERT_TRUE(hostless) << hostless.error_text();
    // Without an authority, the userinfo, host, port, query and fragment are empty, and everything
    // after the scheme is the path.
    EXPECT_EQ(hostless.value(), (shell::UriParts{"mailto", {}, {}, {}, "a@b", {}, {}}));
}

}  // namespace
