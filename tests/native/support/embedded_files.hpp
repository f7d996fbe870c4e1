#pragma once
// The page files of this build as the build wrote them, decoded, to compare the embedded ones
// with; VELTARO_WEB_DIR and VELTARO_PAGE_FILES name them.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "assets/asset_store.hpp"
#include "context/configuration.hpp"
#include "host/asset_protocol.hpp"

// A page file's path as the build names it: "page", "styleSheet", "appScript", "bridgeModule".
inline std::string page_file(const std::string& role) {
    static const nlohmann::json kFiles = [] {
        std::ifstream in(VELTARO_PAGE_FILES);
        return nlohmann::json::parse(in);
    }();
    return kFiles.at(role).get<std::string>();
}

// The order in which the build hands the files to the embedder.
inline std::vector<std::string> table_order() {
    return {page_file("styleSheet"), page_file("page"), page_file("bridgeModule"),
            page_file("appScript")};
}

inline std::string built_file(const std::string& path) {
    std::ifstream in(std::string(VELTARO_WEB_DIR) + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::unique_ptr<shell::AssetProvider> embedded() {
    return veltaro::make_asset_provider(veltaro::embedded_asset_store());
}

inline std::string text_of(const std::optional<shell::AssetBytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

inline std::optional<std::string> header(const shell::AssetAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

// The answer of the asset protocol, under the program's policy.
inline shell::AssetAnswer ask(const shell::AssetProvider& assets, std::string_view target) {
    shell::SecuritySettings security;
    security.contentSecurityPolicy = std::string(veltaro::kContentSecurityPolicy);
    return shell::answer_asset_request(assets, security, target,
                                       shell::asset_origin(shell::AssetOriginForm::OwnScheme));
}
