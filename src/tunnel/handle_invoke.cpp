/*
 * Routes the page's command calls to the tunnel commands. A call's name is looked up in a fixed
 * table, each listed key is read as a text argument in turn, and the command's result is sent back
 * through the call's responder. Unknown names return false so the call can be handled elsewhere; a
 * known name is always answered, by a rejection if an argument cannot be read.
 */
#include "tunnel/handle_invoke.hpp"

#include <string_view>
#include <vector>

#include "tunnel/tunnel_commands.hpp"

namespace veltaro {
namespace {

using Arguments = std::vector<std::string>;

struct TunnelCommand {
    std::string_view name;
    std::vector<std::string_view> keys;  // taken in this order
    // Receives the arguments by position, in the order of keys.
    CommandResult (*run)(const Arguments& arguments);
};

// The handler's whole vocabulary.
const std::vector<TunnelCommand>& tunnel_commands() {
    // Built on first use and kept for the program's life, so find_command's pointers stay valid.
    static const std::vector<TunnelCommand> kCommands = {
        {"connect_vpn",
         {"config", "name"},
         [](const Arguments& a) { return connect_vpn(a[0], a[1]); }},
        {"disconnect_vpn", {"name"}, [](const Arguments& a) { return disconnect_vpn(a[0]); }},
        {"vpn_status", {"name"}, [](const Arguments& a) { return vpn_status(a[0]); }},
    };
    return kCommands;
}

// Exact match: no trimming, no change of case.
const TunnelCommand* find_command(std::string_view name) {
    for (const auto& command : tunnel_commands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

void answer(const shell::Responder& responder, const CommandResult& result) {
    // An error goes back as a rejected JSON string. Success with text resolves to that string, and
    // success with nothing resolves to JSON null.
    if (!result) {
        responder.reject(nlohmann::json(result.error_text()));
    } else if (result.value()) {
        responder.resolve(nlohmann::json(*result.value()));
    } else {
        responder.resolve(nlohmann::json(nullptr));
    }
}

}  // namespace

bool handle_invoke(shell::CommandCall call) {
    const TunnelCommand* command = find_command(call.message.command);
    if (command == nullptr)
        return false;

    Arguments arguments;
    for (std::string_view key : command->keys) {
        auto argument = shell::text_argument(call, key);
        // The first argument that cannot be read ends the call with that rejection; the command
        // does not run.
        if (!argument) {
            call.responder.reject(nlohmann::json(argument.error_text()));
            return true;
        }
        arguments.push_back(std::move(argument).value());
    }
    answer(call.responder, command->run(arguments));
    return true;
}

}  // namespace veltaro
