/*
 * Ties a WebKit webview to its WebviewCore. bind_webview gives the core an engine that holds the
 * webview weakly. It gives the webview object data and three signal handlers, each with its own
 * heap shared_ptr to the core, so the core lives until all of them are released. Channel messages,
 * navigation decisions and document commits reach the core through these handlers.
 * bound_webview_core finds the core again from the object data.
 */
#include "gtk/webview_binding.hpp"

#include <optional>
#include <string>

#include "bridge/page_scripts.hpp"
#include "gtk/posted_message.hpp"
#include "gtk/weak_object.hpp"

namespace shell::gtk {
namespace {

using CorePtr = std::shared_ptr<WebviewCore>;

// Key of the object data holding one shared pointer to the core on the webview; bound_webview_core
// reads it back.
constexpr const char* kCoreKey = "shell-webview-core";

// The webview as the core sees it. The webview owns the core's side, which owns this engine, so
// the reference back is weak.
class WebKitWebviewEngine final : public WebviewEngine {
  public:
    explicit WebKitWebviewEngine(WebKitWebView* webview) : webview_(webview) {}

    void evaluate_script(const std::string& script) override {
        GObjectPtr<WebKitWebView> webview = webview_.get();
        // Once the webview is finalised, scripts are dropped without a call.
        if (!webview)
            return;
        webkit_web_view_evaluate_javascript(webview.get(), script.c_str(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    }

    std::string current_url() override {
        GObjectPtr<WebKitWebView> webview = webview_.get();
        // Empty text when the webview is gone or has no URI yet.
        const char* uri = webview ? webkit_web_view_get_uri(webview.get()) : nullptr;
        return uri != nullptr ? uri : "";
    }

  private:
    WeakObject<WebKitWebView> webview_;
};

// Destroy notifier of each signal connection: frees that connection's own shared pointer when the
// handler is disconnected.
void release_core(gpointer data, GClosure*) {
    delete static_cast<CorePtr*>(data);
}

void on_channel_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    std::optional<std::string> message = posted_text(webkit_javascript_result_get_js_value(result));
    if (!message)
        return;  // the bridge module posts text only
    (*static_cast<CorePtr*>(data))->on_message(*message);
}

// WebKit asks before every navigation, of the page and of frames in it alike (it does not say
// which); each is held to the core's rule, which the page's policy already sets for frames.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // Other decision types, such as response decisions, are left to WebKit.
        return FALSE;  // the engine's own handling
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    // A missing request or URI is judged as the empty address. FALSE lets WebKit go on with its
    // default handling; ignore plus TRUE stops the navigation.
    if ((*static_cast<CorePtr*>(data))->allows_navigation(uri != nullptr ? uri : ""))
        return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // Only the commit event reaches the core; started, redirected and finished events are ignored.
    if (event == WEBKIT_LOAD_COMMITTED)
        (*static_cast<CorePtr*>(data))->on_document_committed();
}

}  // namespace

void bind_webview(WebKitWebView* webview, WebKitUserContentManager* content, CorePtr core) {
    // The engine is attached before any handler is connected, so no signal reaches the core before
    // it has an engine.
    core->attach(std::make_unique<WebKitWebviewEngine>(webview));
    g_object_set_data_full(G_OBJECT(webview), kCoreKey, new CorePtr(core),
                           [](gpointer data) { delete static_cast<CorePtr*>(data); });
    g_signal_connect_data(webview, "load-changed", G_CALLBACK(on_load_changed), new CorePtr(core),
                          release_core, static_cast<GConnectFlags>(0));
    g_signal_connect_data(webview, "decide-policy", G_CALLBACK(on_decide_policy), new CorePtr(core),
                          release_core, static_cast<GConnectFlags>(0));
    const std::string channel(kMessageChannel);
    webkit_user_content_manager_register_script_message_handler(content, channel.c_str());
    // The detailed signal name limits the handler to this channel. The last copy takes the
    // parameter by move, after three copies were made above, so four heap pointers share the core.
    g_signal_connect_data(content, ("script-message-received::" + channel).c_str(),
                          G_CALLBACK(on_channel_message), new CorePtr(std::move(core)),
                          release_core, static_cast<GConnectFlags>(0));
}

WebviewCore* bound_webview_core(WebKitWebView* webview) {
    auto* core = static_cast<CorePtr*>(g_object_get_data(G_OBJECT(webview), kCoreKey));
    return core != nullptr ? core->get() : nullptr;
}

}  // namespace shell::gtk
