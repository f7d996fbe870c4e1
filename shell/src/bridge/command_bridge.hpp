#pragma once
// Receives command calls from the page, checks them and answers each exactly once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/channel_data.hpp"
#include "bridge/command_gate.hpp"
#include "bridge/command_groups.hpp"
#include "shell/invoke.hpp"
#include "shell/permissions.hpp"

namespace shell {

// Evaluates a script in the calling webview. Called on the UI thread only.
using ScriptSink = std::function<void(const std::string& script)>;

// Runs a task elsewhere; tasks given to one runner run one at a time, in the order given.
using TaskRunner = std::function<void(std::function<void()> task)>;

// Where the bridge's work runs. The program's handler may wait on outside programs, so its calls
// run through `handlerCalls`, away from the window; every answer reaches the page through
// `uiThread`, the one thread that may touch the page.
struct BridgeThreads {
    TaskRunner handlerCalls;
    TaskRunner uiThread;
};

class CommandBridge {
  public:
    // `permissions` must outlive the bridge. The bridge holds the shell's built-in command
    // groups and the channel data they hand out.
    CommandBridge(std::string invoke_key, InvokeHandler handler,
                  const CommandPermissionTable& permissions, std::string asset_origin,
                  BridgeThreads threads);

    // One message from the script-message channel, as the page posted it, on the window's
    // thread. Every message that carries an answer id is answered exactly once, through
    // `evaluate` on the UI thread; others are dropped. Built-in commands run here; the
    // program's handler runs the others through `handlerCalls`.
    void on_message(std::string_view message, const CallerInfo& caller, const ScriptSink& evaluate);

    // Data for the page to fetch with the channel-data command.
    ChannelDataStore& channel_data() { return *channelData_; }

  private:
    std::string invokeKey_;
    InvokeHandler handler_;
    const CommandPermissionTable& permissions_;
    std::string assetOrigin_;
    BridgeThreads threads_;
    std::unique_ptr<ChannelDataStore> channelData_;
    CommandGroups groups_;
};

}  // namespace shell
