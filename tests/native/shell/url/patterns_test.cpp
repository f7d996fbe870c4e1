// The patterns by which grants name windows, webviews and outside pages.
#include <gtest/gtest.h>

#include <string>

#include "shell/url_pattern.hpp"
#include "url/page_origin.hpp"
#include "url/wildcard.hpp"

namespace {

// The whole text must match. A star stands for any run of characters, the empty run included.
// Every other character, '?' among them, matches only itself and keeps its case.
TEST(Wildcard, MatchesWholeTexts) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // The last case offers the stars many placements in a text that has no 'b', so every placement
    // fails and the answer is false.
    const Case cases[] = {
        {"main", "main", true},
        {"main", "main2", false},
        {"main", "mai", false},
        {"main", "Main", false},
        {"*", "", true},
        {"*", "anything", true},
        {"main*", "main", true},
        {"main*", "main-2", true},
        {"*-view", "a-view", true},
        {"*-view", "a-view-b", false},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbY", false},
        {"a**", "a", true},
        {"", "", true},
        {"", "x", false},
        {"?", "x", false},  // only the star is special
        {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::wildcard_match(c.pattern, c.text), c.matches)
            << "'" << c.pattern << "' against '" << c.text << "'";
    }
}

// A pattern needs a scheme that starts with a letter and a host. It may carry no user, query or
// fragment. A port must be all digits from 1 to 65535. A star may stand only as the whole host or
// as the first label before a dot.
TEST(UrlPattern, RefusesPatternsThatAreNotStrict) {
    const char* invalid[] = {
        "example.com",                 // no scheme
        "://example.com",              // empty scheme
        "1http://example.com",         // scheme must start with a letter
        "https://",                    // no host
        "https://user@example.com/",   // user information
        "https://example.com/?q=1",    // query
        "https://example.com/#top",    // fragment
        "https://example.com:0/",      // port out of range
        "https://example.com:65536/",  // port out of range
        "https://example.com:80x/",    // port not a number
        "https://exa*mple.com/",       // a star inside a label
        "https://*example.com/",       // a star not followed by a dot
        "https://*./",                 // nothing after the star
        "https://example.com./",       // trailing dot
    };
    for (const char* text : invalid) {
        EXPECT_FALSE(shell::parse_url_pattern(text).ok()) << text;
    }
}

// Each pattern must parse before it is matched. The URL side is free text, and text that is no
// URL, or an address without a host, matches nothing.
TEST(UrlPattern, MatchesSchemeHostPortAndPath) {
    struct Case {
        const char* pattern;
        const char* url;
        bool matches;
    };
    // Scheme and host compare without regard to case. A missing port means the scheme's default,
    // so 443 on https equals no port while 8443 does not. '*.' needs at least one label before the
    // domain. A path ending in a star matches below it, and a pattern with no path matches any
    // path.
    const Case cases[] = {
        {"https://example.com", "https://example.com/", true},
        {"https://example.com", "https://example.com/any/path?q#f", true},
        {"https://example.com", "http://example.com/", false},
        {"https://example.com", "https://example.com:8443/", false},
        {"https://example.com", "https://example.com:443/", true},
        {"https://example.com:8443", "https://example.com:8443/", true},
        {"https://example.com", "https://example.com.evil.org/", false},
        {"https://example.com", "https://evil.org/example.com", false},
        {"https://example.com", "https://EXAMPLE.com/", true},
        {"HTTPS://Example.COM", "https://example.com/", true},
        {"https://example.com", "https://user@example.com/", false},
        {"https://example.com", "https://example.com%2eevil.org/", false},
        {"https://*.example.com", "https://app.example.com/", true},
        {"https://*.example.com", "https://a.b.example.com/", true},
        {"https://*.example.com", "https://example.com/", false},
        {"https://*.example.com", "https://badexample.com/", false},
        {"https://*", "https://anything.org/", true},
        {"https://example.com/app/*", "https://example.com/app/page", true},
        {"https://example.com/app/*", "https://example.com/other", false},
        {"https://example.com/app", "https://example.com/app/page", false},
        {"https://example.com/", "https://example.com", true},
        // ftp's default port is 21, written or not.
        {"ftp://example.com", "ftp://example.com:21/pub", true},
        {"ftp://example.com:21", "ftp://example.com/pub", true},
        {"ftp://example.com", "ftp://example.com:2121/pub", false},
        {"https://example.com", "https://example.com:0/", false},  // port 0 names no page
        {"https://example.com/app/*", "https://example.com/app/../admin", false},
        {"https://example.com/app/*", "https://example.com/app/%2e%2E/admin", false},
        {"https://example.com/app/*", "https://example.com/app%2F..%2Fadmin", false},
        {"https://example.com/app/*", "https://example.com/other/../app/page", true},
        {"https://example.com", "not a url", false},
        {"https://example.com", "about:blank", false},
    };
    for (const Case& c : cases) {
        auto pattern = shell::parse_url_pattern(c.pattern);
        ASSERT_TRUE(pattern.ok()) << c.pattern << ": " << pattern.error_text();
        // Dot segments, percent-encoded ones too, are resolved before the path is compared, so
        // 'app/../admin' leaves /app, while 'other/../app/page' lands in it. An encoded slash is
        // no separator, so 'app%2F..%2Fadmin' never reaches below /app/.
        EXPECT_EQ(shell::url_pattern_matches(pattern.value(), c.url), c.matches)
            << c.pattern << " against " << c.url;
    }
}

// The origin is the scheme and host in lower case, plus the port only when it is not the scheme's
// default. Empty text, addresses without a host and text that is no URL give nullopt.
TEST(PageOrigin, IsTheSchemeHostAndNonDefaultPort) {
    struct Case {
        const char* url;
        std::optional<std::string> origin;
    };
    const Case cases[] = {
        {"app://localhost/index.html", "app://localhost"},
        {"app://localhost", "app://localhost"},
        {"APP://LocalHost/x", "app://localhost"},
        {"https://example.com:443/a", "https://example.com"},
        {"http://127.0.0.1:5185/", "http://127.0.0.1:5185"},
        {"ftp://example.com:21/pub", "ftp://example.com"},
        {"about:blank", std::nullopt},
        {"data:text/html,hello", std::nullopt},
        {"", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::url_origin(c.url), c.origin) << c.url;
    }
}

// The whole address is read, not the C string that ends at a NUL.
TEST(PageOrigin, AnAddressWithANulHasNoOriginAndMatchesNothing) {
    // The explicit length keeps the NUL and what follows it in the view. Built from a C string,
    // the view would stop at the NUL and look like a plain https address.
    const std::string_view url("https://example.com/\0evil", 25);
    EXPECT_EQ(shell::url_origin(url), std::nullopt);
    auto pattern = shell::parse_url_pattern("https://example.com");
    ASSERT_TRUE(pattern.ok());
    EXPECT_FALSE(shell::url_pattern_matches(pattern.value(), url));
    EXPECT_FALSE(
        shell::is_local_page(std::string_view("app://localhost/\0", 17), "app://localhost"));
}

// A page is local only when its origin equals the given one exactly. Another port, a longer host,
// another host or another scheme all fail, and an origin text that does not parse makes no page
// local.
TEST(PageOrigin, OnlyThePagesOfTheAssetOriginAreLocal) {
    const std::pair<const char*, bool> cases[] = {
        {"app://localhost/index.html", true},
        {"app://localhost/", true},
        {"app://localhost:1/index.html", false},
        {"app://localhost.evil/index.html", false},
        {"app://other/index.html", false},
        {"http://localhost/index.html", false},
        {"https://localhost/index.html", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& [url, local] : cases) {
        EXPECT_EQ(shell::is_local_page(url, "app://localhost"), local) << url;
    }
    EXPECT_FALSE(shell::is_local_page("app://localhost/index.html", "not an origin"));
}

}  // namespace
