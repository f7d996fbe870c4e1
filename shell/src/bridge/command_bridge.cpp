#include "bridge/command_bridge.hpp"

#include <utility>

#include "bridge/bridge_protocol.hpp"
#include "url/page_origin.hpp"

namespace shell {
namespace {

constexpr std::string_view kWrongKeyText = "the call does not carry the invoke key of this run";

std::string not_found_text(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

std::string unanswered_text(std::string_view command) {
    return "Command " + std::string(command) + " ended without an answer";
}

std::string malformed_text(std::string_view reason) {
    return "malformed command message: " + std::string(reason);
}

// Compares without stopping at the first difference, so timing tells nothing of the key.
bool same_key(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

// The answer is written on whichever thread gives it and evaluated on the UI thread. A
// call that loses its last responder copy unanswered fails with `unanswered`.
Responder responder_for(std::uint64_t id, const ScriptSink& evaluate, const TaskRunner& ui_thread,
                        nlohmann::json unanswered) {
    return Responder(
        [id, evaluate, ui_thread](bool ok, const nlohmann::json& value) {
            ui_thread([evaluate, script = answer_script(id, ok, value)] { evaluate(script); });
        },
        std::move(unanswered));
}

}  // namespace

CommandBridge::CommandBridge(std::string invoke_key, InvokeHandler handler,
                             const CommandPermissionTable& permissions, std::string asset_origin,
                             BridgeThreads threads)
    : invokeKey_(std::move(invoke_key)),
      handler_(std::move(handler)),
      permissions_(permissions),
      assetOrigin_(std::move(asset_origin)),
      threads_(std::move(threads)),
      channelData_(std::make_unique<ChannelDataStore>()),
      groups_(CommandGroups::builtin(*channelData_)) {}

void CommandBridge::on_message(std::string_view text, const CallerInfo& caller,
                               const ScriptSink& evaluate) {
    ParsedMessage parsed = parse_command_message(text);
    if (auto* malformed = std::get_if<MalformedMessage>(&parsed)) {
        if (malformed->id) {
            std::string reason = malformed_text(malformed->reason);
            responder_for(*malformed->id, evaluate, threads_.uiThread, reason).reject(reason);
        }
        return;
    }
    CommandMessage& message = std::get<CommandMessage>(parsed);
    std::string command = message.command;
    Responder responder =
        responder_for(message.id, evaluate, threads_.uiThread, unanswered_text(command));
    if (!same_key(message.key, invokeKey_)) {
        responder.reject(kWrongKeyText);
        return;
    }

    GateDecision decision = decide_command(permissions_.grants, message.command, caller,
                                           is_local_page(caller.pageUrl, assetOrigin_));
    if (decision.verdict == GateDecision::Verdict::Refused) {
        responder.reject(refusal_text(command));
        return;
    }

    CommandCall call{InvokeMessage{std::string(caller.webviewLabel), std::move(message.command),
                                   std::move(message.payload), std::move(message.headers)},
                     responder, std::move(decision.acl)};
    // A declined call is answered "not found"; an answer already given stands. A call that was
    // taken and never answered fails once its last responder copy goes (the responder's own
    // safeguard), so `responder` is held until the handler has returned.
    if (command.starts_with(kPluginPrefix)) {
        if (!groups_.dispatch(std::move(call)))
            responder.reject(not_found_text(command));
        return;
    }
    threads_.handlerCalls([handler = handler_, call = std::move(call), responder,
                           command = std::move(command)]() mutable {
        if (!handler || !handler(std::move(call)))
            responder.reject(not_found_text(command));
    });
}

}  // namespace shell
