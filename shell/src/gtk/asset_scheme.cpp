#include "asset_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "glib_bytes.hpp"
#include "gobject_ptr.hpp"
#include "shell/asset_protocol.hpp"

namespace shell::gtk {
namespace {

struct SchemeSource {
    const AssetProvider& assets;
    const SecuritySettings& security;
};

// "app://localhost/a/b?c#d" → "/a/b?c#d"
std::string request_target(const char* uri) {
    std::string text = uri != nullptr ? uri : "";
    auto authority = text.find("://");
    if (authority == std::string::npos)
        return "/";
    auto path = text.find('/', authority + 3);
    if (path == std::string::npos)
        return "/";
    return text.substr(path);
}

void answer_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* source = static_cast<SchemeSource*>(data);
    AssetAnswer answer = answer_asset_request(
        source->assets, source->security,
        request_target(webkit_uri_scheme_request_get_uri(request)), asset_origin());

    GBytesPtr body(g_bytes_new(answer.body.data(), answer.body.size()));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));

    webkit_uri_scheme_response_set_status(response.get(), answer.status, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
        if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
            webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
        }
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetProvider& assets,
                           const SecuritySettings& security) {
    const std::string scheme(kAssetScheme);
    webkit_web_context_register_uri_scheme(
        context, scheme.c_str(), answer_request, new SchemeSource{assets, security},
        [](gpointer data) { delete static_cast<SchemeSource*>(data); });
    WebKitSecurityManager* manager = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(manager, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(manager, scheme.c_str());
}

}  // namespace shell::gtk
