/*
 * Answers asset requests from an AssetProvider. requested_path turns the request target into a
 * decoded path, and find_asset tries it in four forms, ending with the root page.
 * answer_asset_request then builds the status, headers and body. For an HTML page with a
 * configured Content-Security-Policy, the policy is parsed into directives, the provider's script
 * and style hashes are added after 'self', and the result is written back as text.
 */
#include "host/asset_protocol.hpp"

#include <optional>

#include "encoding/hex_byte.hpp"

namespace shell {
namespace {

constexpr std::string_view kPageFile = "index.html";
constexpr std::string_view kNotFoundPrefix = "asset not found: ";

// "%XX" becomes its byte; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
    // Decoding never lengthens the text: each three-character escape yields one byte.
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // "%41" yields one byte and skips its two digits; "%zz" fails, so the "%" is copied
            // and the letters follow on later turns.
            if (auto byte = hex_byte(text.substr(i + 1, 2))) {
                decoded += static_cast<char>(*byte);
                i += 2;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

// The request target as a path without its leading "/": "index.html" for the root.
std::string requested_path(std::string_view target) {
    // Query and fragment are cut first, then one trailing slash: "/docs/?x=1" becomes "/docs" here
    // and "docs" after the leading slash goes.
    target = target.substr(0, target.find_first_of("?#"));
    if (!target.empty() && target.back() == '/') {
        target.remove_suffix(1);
    }
    std::string path = percent_decode(target);
    // Only one leading slash is removed, after decoding: "/%2Fa" decodes to "//a" and becomes
    // "/a".
    if (!path.empty() && path.front() == '/') {
        path.erase(0, 1);
    }
    return path.empty() ? std::string(kPageFile) : path;
}

struct FoundAsset {
    std::string key;
    AssetBytes bytes;
};

// The path, the path as a page, the path as a folder with a page, and at last the page itself.
std::optional<FoundAsset> find_asset(const AssetProvider& assets, const std::string& path) {
    // For "docs" the candidates are "/docs", "/docs.html", "/docs/index.html" and finally
    // "/index.html", so an unknown path falls back to the root page.
    const std::string key = "/" + path;
    for (std::string candidate :
         {key, key + ".html", key + "/" + std::string(kPageFile), "/" + std::string(kPageFile)}) {
        if (auto bytes = assets.get_asset(candidate)) {
            // The matching key is kept, since the content type and script hashes are looked up by
            // it, not by the requested path.
            return FoundAsset{std::move(candidate), std::move(*bytes)};
        }
    }
    return std::nullopt;
}

// The type stored with the file; a provider that stored none gets the generic binary type.
std::string_view content_type(const AssetProvider& assets, const FoundAsset& asset) {
    return assets.content_type(asset.key).value_or("application/octet-stream");
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    // For "  a b \n", first is 2 and last is 4, so the length is 3 and the result is "a b".
    return text.substr(first, last - first + 1);
}

struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

// Splits on ";" into directives: the first word is the name, the rest are sources. Blank parts, as
// after a trailing ";", are skipped, so "default-src 'none'; img-src data:;" gives two directives.
std::vector<Directive> parse_policy(std::string_view policy) {
    std::vector<Directive> directives;
    while (!policy.empty()) {
        const std::size_t end = policy.find(';');
        std::string_view part = trimmed(policy.substr(0, end));
        policy = end == std::string_view::npos ? std::string_view{} : policy.substr(end + 1);
        if (part.empty()) {
            continue;
        }
        Directive directive;
        while (!part.empty()) {
            const std::size_t space = part.find_first_of(" \t\r\n");
            const std::string_view word = part.substr(0, space);
            if (directive.name.empty()) {
                directive.name = word;
            } else {
                directive.sources.emplace_back(word);
            }
            // Trimming the rest skips runs of whitespace, so "a   b" gives two words and no empty
            // ones.
            part =
                space == std::string_view::npos ? std::string_view{} : trimmed(part.substr(space));
        }
        directives.push_back(std::move(directive));
    }
    return directives;
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
    for (const std::string& entry : list) {
        if (entry == item) {
            return true;
        }
    }
    return false;
}

// Adds the sources to the directive, which must allow the page's own origin first.
void add_sources(std::vector<Directive>& directives, std::string_view name,
                 const std::vector<std::string_view>& sources) {
    if (sources.empty()) {
        return;
    }
    // Names match exactly and case-sensitively; only the first directive with that name is
    // extended.
    Directive* directive = nullptr;
    for (Directive& candidate : directives) {
        if (candidate.name == name) {
            directive = &candidate;
            break;
        }
    }
    if (directive == nullptr) {
        // A missing directive is appended last with no sources; 'self' is then put into it below.
        directive = &directives.emplace_back(Directive{std::string(name), {}});
    }
    if (!contains(directive->sources, "'self'")) {
        // 'self' goes in front if absent; new sources keep their order and duplicates are skipped,
        // so adding H to "script-src H" only puts 'self' before H.
        directive->sources.insert(directive->sources.begin(), "'self'");
    }
    for (const std::string_view source : sources) {
        if (!contains(directive->sources, source)) {
            directive->sources.emplace_back(source);
        }
    }
}

// Rejoins with "; " between directives and single spaces inside, so the configured text's spacing
// and empty parts are not kept.
std::string policy_text(const std::vector<Directive>& directives) {
    std::string text;
    for (const Directive& directive : directives) {
        if (!text.empty()) {
            text += "; ";
        }
        text += directive.name;
        for (const std::string& source : directive.sources) {
            text += " " + source;
        }
    }
    return text;
}

std::string page_policy(std::string_view configured, const std::vector<CspHash>& hashes) {
    std::vector<std::string_view> script_sources;
    std::vector<std::string_view> style_sources;
    // Any hash whose kind is not Script counts as a style source.
    for (const CspHash& hash : hashes) {
        (hash.kind == CspHashKind::Script ? script_sources : style_sources).push_back(hash.source);
    }
    std::vector<Directive> directives = parse_policy(configured);
    add_sources(directives, "script-src", script_sources);
    add_sources(directives, "style-src", style_sources);
    return policy_text(directives);
}

void add_configured_headers(AssetAnswer& answer, const SecuritySettings& security) {
    // Configured headers follow the built ones, in their configured order.
    if (security.responseHeaders) {
        for (const auto& [name, value] : *security.responseHeaders) {
            answer.headers.emplace_back(name, value);
        }
    }
}

}  // namespace

std::string asset_origin(AssetOriginForm form) {
    if (form == AssetOriginForm::HttpLocalhost)
        return "http://" + std::string(kAssetScheme) + "." + std::string(kAssetHost);
    return std::string(kAssetScheme) + "://" + std::string(kAssetHost);
}

AssetAnswer answer_asset_request(const AssetProvider& assets, const SecuritySettings& security,
                                 std::string_view target, std::string_view page_origin) {
    AssetAnswer answer;
    // Every answer, found or not, starts with this header naming the page origin.
    answer.headers.emplace_back("Access-Control-Allow-Origin", page_origin);

    const std::string path = requested_path(target);
    std::optional<FoundAsset> found = find_asset(assets, path);
    // Reached only when even "/index.html" is missing from the provider.
    if (!found) {
        answer.status = 500;
        answer.headers.emplace_back("Content-Type", "text/plain");
        const std::string text = std::string(kNotFoundPrefix) + path;
        answer.body.assign(text.begin(), text.end());
        add_configured_headers(answer, security);
        return answer;
    }

    const std::string_view type = content_type(assets, *found);
    answer.headers.emplace_back("Content-Type", type);
    // Exact match only: a stored type such as "text/html; charset=utf-8" gets no policy header,
    // and none is sent without a configured policy.
    if (type == "text/html" && security.contentSecurityPolicy) {
        answer.headers.emplace_back(
            "Content-Security-Policy",
            page_policy(*security.contentSecurityPolicy, assets.script_hashes(found->key)));
    }
    add_configured_headers(answer, security);
    // The body is moved last; the lookups above read only found->key.
    answer.body = std::move(found->bytes);
    return answer;
}

}  // namespace shell
