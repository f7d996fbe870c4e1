#pragma once
// Receives command calls from the page, checks them and answers each exactly once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/channel_data.hpp"
#include "shell/command_groups.hpp"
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
    // `permissions` must outlive the bridge. The bridge holds the shell's built-in command
    // groups and the channel data they hand out.
    CommandBridge(std::string invoke_key, InvokeHandler handler,
                  const CommandPermissionTable& permissions, std::string asset_origin);

    // One message from the script-message channel, as the page posted it. Every message that
    // carries an answer id is answered exactly once, through `evaluate`; others are dropped.
    void on_message(std::string_view message, const CallerInfo& caller, const ScriptSink& evaluate);

    // Data for the page to fetch with the channel-data command.
    ChannelDataStore& channel_data() { return *channel_data_; }

  private:
    std::string invoke_key_;
    InvokeHandler handler_;
    const CommandPermissionTable& permissions_;
    std::string asset_origin_;
    std::unique_ptr<ChannelDataStore> channel_data_;
    CommandGroups groups_;
};

}  // namespace shell
