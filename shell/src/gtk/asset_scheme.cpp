/*
 * Answers requests for the shell's asset scheme inside WebKit. register_asset_scheme installs
 * answer_request for the scheme and marks it secure and CORS-enabled. Each request is traced to
 * the core bound to its webview, and that core's AssetAnswer becomes a WebKit response carrying
 * its status, headers and body. Requests from webviews with no bound core fail with a permission
 * error.
 */
#include "gtk/asset_scheme.hpp"

#include <libsoup/soup.h>

#include <string>

#include "gtk/glib_bytes.hpp"
#include "gtk/gobject_ptr.hpp"
#include "gtk/webview_binding.hpp"
#include "host/asset_protocol.hpp"

namespace shell::gtk {
namespace {

void answer_request(WebKitURISchemeRequest* request, gpointer) {
    WebKitWebView* webview = webkit_uri_scheme_request_get_web_view(request);
    // A request without a webview and a webview that was never bound both give a null core and the
    // refusal below.
    WebviewCore* core = webview != nullptr ? bound_webview_core(webview) : nullptr;
    if (core == nullptr) {
        // Not a webview of the shell's own: it gets no page files.
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED,
                                            "the shell serves its files to its own webviews only");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    // A null URI is passed on as empty text.
    AssetAnswer answer = core->answer_asset_request(uri != nullptr ? uri : "");

    // g_bytes_new copies the body, so the stream does not depend on answer, which goes out of
    // scope at return.
    GBytesPtr body(g_bytes_new(answer.body.data(), answer.body.size()));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));

    webkit_uri_scheme_response_set_status(response.get(), answer.status, nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
        // Content-Type is matched without regard to case, so "content-type" also sets the
        // response's own content type; every header, that one included, also goes to the header
        // list.
        if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
            webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
        }
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context) {
    const std::string scheme(kAssetScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer_request, nullptr,
                                           nullptr);
    WebKitSecurityManager* manager = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(manager, scheme.c_str());
    // Both marks are made on the context's security manager, so they hold for every webview
    // created in this context.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(manager, scheme.c_str());
}

}  // namespace shell::gtk
