/*
 * Tests how an asset request is answered from the page files. answer_asset_request cleans the
 * target and tries it as a file, as a .html page and as a folder index, then falls back to
 * /index.html, so unknown or malformed paths still get the root page. The answer carries the type
 * stored with the served file, an origin header for the given origin and any configured headers.
 * For an HTML page it also carries a Content-Security-Policy built from the configured policy and
 * that page's hashes. FakeAssets records which paths and pages were asked for, so the order of
 * lookups can be checked.
 */
#include "host/asset_protocol.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_assets.hpp"

namespace {

using ::testing::ElementsAre;

constexpr std::string_view kOrigin = "app://localhost";
constexpr std::string_view kPage = "<!doctype html>\n<html lang=\"en\"><body></body></html>\n";
constexpr std::string_view kPngStart = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";

// Gives the body bytes as text, for comparing with the stored files.
std::string body_of(const shell::AssetAnswer& answer) {
    return std::string(answer.body.begin(), answer.body.end());
}

// Finds a header by exact, case-sensitive name. A name present twice also fails the test, so each
// header must appear at most once.
std::optional<std::string> header(const shell::AssetAnswer& answer, std::string_view name) {
    std::optional<std::string> value;
    for (const auto& [key, text] : answer.headers) {
        if (key == name) {
            EXPECT_FALSE(value.has_value()) << "header " << name << " appears twice";
            value = text;
        }
    }
    return value;
}

// A small site: a root page, a script, a page reachable with or without .html, a folder with an
// index, and a file whose name holds a space.
FakeAssets site() {
    FakeAssets assets;
    assets.files = {
        {"/index.html", std::string(kPage)},
        {"/assets/app.js", "export const app = 1;\n"},
        {"/docs.html", "<!doctype html><title>docs</title>"},
        {"/guide/index.html", "<!doctype html><title>guide</title>"},
        {"/a b.css", "body { margin: 0 }"},
    };
    assets.types = {
        {"/index.html", "text/html"}, {"/assets/app.js", "text/javascript"},
        {"/docs.html", "text/html"},  {"/guide/index.html", "text/html"},
        {"/a b.css", "text/css"},
    };
    return assets;
}

// Every request is made for kOrigin, with default security settings unless a case passes its own.
shell::AssetAnswer ask(const shell::AssetProvider& assets, std::string_view target,
                       shell::SecuritySettings security = {}) {
    return shell::answer_asset_request(assets, security, target, kOrigin);
}

TEST(AssetOrigin, IsTheSchemeOnLocalhostInEitherForm) {
    EXPECT_EQ(shell::asset_origin(shell::AssetOriginForm::OwnScheme), "app://localhost");
    EXPECT_EQ(shell::asset_origin(shell::AssetOriginForm::HttpLocalhost), "http://app.localhost");
}

struct PathCase {
    std::string target;
    std::string served;
};

// Every case answers 200. Query and fragment are cut at whichever of '?' or '#' comes first,
// percent escapes are decoded (an encoded slash included), and one trailing slash is ignored.
// Matching is case-sensitive. Anything that then names no file is served the root page: a doubled
// trailing slash, a NUL, a bad escape, invalid UTF-8, a climb with .., or a very long name.
TEST(AssetProtocol, RequestPathsServeTheRightFile) {
    const FakeAssets assets = site();
    const std::string page(kPage);
    const std::string script = assets.files.at("/assets/app.js");
    const std::string docs = assets.files.at("/docs.html");
    const std::string guide = assets.files.at("/guide/index.html");
    const std::vector<PathCase> cases = {
        {"", page},
        {"/", page},
        {"//", page},
        {"/index.html", page},
        {"/index", page},
        {"/assets/app.js", script},
        {"/assets/app.js?v=2", script},
        {"/assets/app.js#top", script},
        {"/assets/app.js#top?v=2", script},
        {"/assets/app.js?a=/b#c", script},
        {"/assets/app.js/", script},
        {"/%61ssets/app%2Ejs", script},
        {"/assets%2Fapp.js", script},
        {"/a%20b.css", assets.files.at("/a b.css")},
        {"/docs", docs},
        {"/docs/", docs},
        {"/guide", guide},
        {"/guide/", guide},
        {"/guide/index.html", guide},
        {"/ASSETS/APP.JS", page},
        {"/assets/app.js//", page},
        {"/signin", page},
        {"/assets/missing.js", page},
        {"/%00", page},
        {"/assets/app.js%00", page},
        {"/..%2F..%2Fetc%2Fpasswd", page},
        {"/../../etc/passwd", page},
        {"/%zz%4", page},
        {"/%", page},
        {"/\xff\xfe\xc3", page},
        {"/" + std::string(100000, 'a'), page},
    };
    for (const PathCase& c : cases) {
        const shell::AssetAnswer answer = ask(assets, c.target);
        EXPECT_EQ(answer.status, 200) << c.target.substr(0, 60);
        EXPECT_EQ(body_of(answer), c.served) << c.target.substr(0, 60);
    }
}

// With no files at all, the decoded path is tried as given, with .html, and as a folder index,
// then the root page is tried. When even that is missing, the answer is a 500 in plain text naming
// the path without its leading slash. It carries the origin header but no policy.
TEST(AssetProtocol, TriesThePathAsFilePageFolderThenThePage) {
    FakeAssets assets;
    const shell::AssetAnswer answer = ask(assets, "/guide%2Fstart?x#y");
    EXPECT_THAT(assets.askedPaths, ElementsAre("/guide/start", "/guide/start.html",
                                               "/guide/start/index.html", "/index.html"));
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(body_of(answer), "asset not found: guide/start");
    EXPECT_EQ(header(answer, "Content-Type"), "text/plain");
    EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), kOrigin);
    EXPECT_EQ(header(answer, "Content-Security-Policy"), std::nullopt);
}

// For the root, the message names index.html rather than an empty path.
TEST(AssetProtocol, MissingPageAtTheRootNamesIndexHtml) {
    FakeAssets assets;
    const shell::AssetAnswer answer = ask(assets, "/");
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(body_of(answer), "asset not found: index.html");
}

// policy says whether a Content-Security-Policy header is expected; it is false unless a case sets
// it.
struct TypeCase {
    std::string target;
    std::optional<std::string> type;
    bool policy = false;
};

// A policy is configured here, so the policy column shows which answers count as HTML pages. Only
// files stored as text/html qualify, including the root page served for a missing path.
TEST(AssetProtocol, ContentTypeIsTheOneStoredWithTheServedFile) {
    FakeAssets assets = site();
    assets.files["/disguised.js"] = std::string(kPngStart);
    assets.types["/disguised.js"] = "image/png";
    assets.files["/notes"] = "plain words";
    assets.files["/feed.html"] = "<?xml version=\"1.0\"?><feed/>";
    assets.types["/feed.html"] = "application/xml";
    shell::SecuritySettings security;
    security.contentSecurityPolicy = "default-src 'self'";
    const std::vector<TypeCase> cases = {
        {"/index.html", "text/html", true},
        {"/assets/app.js", "text/javascript"},
        {"/a%20b.css", "text/css"},
        // The stored type wins over the extension; the content is not looked at again.
        {"/disguised.js", "image/png"},
        // A file stored without a type is served as bytes.
        {"/notes", "application/octet-stream"},
        // Only a page stored as HTML gets the policy.
        {"/feed.html", "application/xml"},
        // The type is the served file's, not the requested path's.
        {"/docs", "text/html", true},
        {"/guide", "text/html", true},
        {"/no/such/file.css", "text/html", true},
    };
    for (const TypeCase& c : cases) {
        const shell::AssetAnswer answer = ask(assets, c.target, security);
        EXPECT_EQ(header(answer, "Content-Type"), c.type) << c.target;
        EXPECT_EQ(header(answer, "Content-Security-Policy").has_value(), c.policy) << c.target;
        EXPECT_EQ(header(answer, "Access-Control-Allow-Origin"), kOrigin) << c.target;
    }
}

struct PolicyCase {
    std::string configured;
    std::vector<shell::CspHash> hashes;
    std::string header;
};

// The configured policy is split on ';', with blank parts dropped and spaces collapsed. Script
// hashes go into script-src and style hashes into style-src, each directive gaining 'self' first
// if it lacks it. A missing directive is appended with 'self' and its hashes, and a hash already
// present is not repeated. For example, script-src 'unsafe-eval' with hash A becomes script-src
// 'self' 'unsafe-eval' 'sha256-A'. An empty policy leaves only the added directives.
TEST(AssetProtocol, PolicyOfAnHtmlAnswerTakesThePageHashes) {
    const shell::CspHash a{shell::CspHashKind::Script, "'sha256-A'"};
    const shell::CspHash b{shell::CspHashKind::Script, "'sha256-B'"};
    const shell::CspHash s{shell::CspHashKind::Style, "'sha256-S'"};
    const std::vector<PolicyCase> cases = {
        {"default-src 'self'; connect-src 'self' http://localhost:4000 https://*; style-src "
         "'self' 'unsafe-inline'",
         {a, b},
         "default-src 'self'; connect-src 'self' http://localhost:4000 https://*; style-src "
         "'self' 'unsafe-inline'; script-src 'self' 'sha256-A' 'sha256-B'"},
        {"script-src 'unsafe-eval'; img-src data:",
         {a},
         "script-src 'self' 'unsafe-eval' 'sha256-A'; img-src data:"},
        {"script-src 'self' 'sha256-A'", {a, b}, "script-src 'self' 'sha256-A' 'sha256-B'"},
        {"default-src 'none'",
         {a, s},
         "default-src 'none'; script-src 'self' 'sha256-A'; style-src 'self' 'sha256-S'"},
        {"  default-src   'self' ;; ; style-src 'unsafe-inline';",
         {s},
         "default-src 'self'; style-src 'self' 'unsafe-inline' 'sha256-S'"},
        {"default-src 'self'", {}, "default-src 'self'"},
        {"", {a}, "script-src 'self' 'sha256-A'"},
    };
    for (const PolicyCase& c : cases) {
        FakeAssets assets = site();
        // One list holds both script and style hashes, each tagged with its kind.
        assets.scriptHashList = c.hashes;
        shell::SecuritySettings security;
        security.contentSecurityPolicy = c.configured;
        EXPECT_EQ(header(ask(assets, "/index.html", security), "Content-Security-Policy"), c.header)
            << c.configured;
    }
}

TEST(AssetProtocol, PolicyHashesAreThoseOfTheServedPage) {
    FakeAssets assets = site();
    shell::SecuritySettings security;
    security.contentSecurityPolicy = "default-src 'self'";
    EXPECT_TRUE(header(ask(assets, "/somewhere/else", security), "Content-Security-Policy"));
    EXPECT_TRUE(header(ask(assets, "/docs", security), "Content-Security-Policy"));
    EXPECT_THAT(assets.askedPages, ElementsAre("/index.html", "/docs.html"));
}

// Without a configured policy, or for a non-HTML file, there is no policy header and the page
// hashes are never asked for.
TEST(AssetProtocol, NoPolicyWithoutConfigurationOrForOtherFiles) {
    FakeAssets assets = site();
    EXPECT_EQ(header(ask(assets, "/index.html"), "Content-Security-Policy"), std::nullopt);
    shell::SecuritySettings security;
    security.contentSecurityPolicy = "default-src 'self'";
    EXPECT_EQ(header(ask(assets, "/assets/app.js", security), "Content-Security-Policy"),
              std::nullopt);
    EXPECT_TRUE(assets.askedPages.empty());
}

TEST(AssetProtocol, ConfiguredResponseHeadersAreAdded) {
    FakeAssets assets = site();
    shell::SecuritySettings security;
    security.responseHeaders = std::map<std::string, std::string>{
        {"Cross-Origin-Opener-Policy", "same-origin"}, {"X-Content-Type-Options", "nosniff"}};
    // The empty store makes the request fail, so the configured headers must appear on the error
    // answer too.
    for (const FakeAssets& store : {assets, FakeAssets{}}) {
        const shell::AssetAnswer answer = ask(store, "/assets/app.js", security);
        EXPECT_EQ(header(answer, "Cross-Origin-Opener-Policy"), "same-origin");
        EXPECT_EQ(header(answer, "X-Content-Type-Options"), "nosniff");
    }
    // With no headers configured, none are added.
    EXPECT_EQ(header(ask(assets, "/assets/app.js"), "X-Content-Type-Options"), std::nullopt);
}

}  // namespace
