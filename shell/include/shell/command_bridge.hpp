#pragma once
// Receives command calls from the page, checks them and answers each exactly once.
#include <functional>
#include <string>
#include <string_view>

#include "shell/invoke.hpp"
#include "shell/permissions.hpp"

namespace shell {

// Who sent a message: taken from the webview itself, never from the message.
struct CallerInfo {
    std::string windowLabel;
    std::string webviewLabel;
    std::string pageUrl;  // the webview's current address
};

// Evaluates a script in the calling webview.
using ScriptSink = std::function<void(const std::string& script)>;

class CommandBridge {
public:
    CommandBridge(std::string invoke_key, InvokeHandler handler,
                  const CommandPermissionTable& permissions, std::string asset_origin);

    // One message from the script-message channel, as the page posted it.
    void on_message(std::string_view message, const CallerInfo& caller, const ScriptSink& evaluate);

private:
    std::string invoke_key_;
    InvokeHandler handler_;
    const CommandPermissionTable& permissions_;
    std::string asset_origin_;
};

}  // namespace shell
