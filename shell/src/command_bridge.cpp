/*
 * Turns each text message from a page into a command call and makes sure that every call whose id
 * can be read gets an answer. on_message works in order: parse the text, check the invoke key, ask
 * the permission gate, then hand the call on. Commands with the plugin prefix go to the built-in
 * command groups; all others go to the app's handler. Every path that stops early rejects with a
 * text that says why, and a call that was handled but left unanswered is rejected afterwards.
 */
#include "shell/command_bridge.hpp"

#include <utility>

#include "shell/bridge_protocol.hpp"
#include "shell/command_gate.hpp"
#include "shell/url_pattern.hpp"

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

// Each answer becomes a script that carries the call's id, which evaluate runs in the page. The
// lambda holds its own copy of evaluate.
Responder responder_for(std::uint64_t id, const ScriptSink& evaluate) {
    return Responder(
        [id, evaluate](bool ok, const Json& value) { evaluate(answer_script(id, ok, value)); });
}

}  // namespace

// The channel data store is held by a unique_ptr, so its address stays the same when the bridge
// moves. builtin is handed the store by reference.
CommandBridge::CommandBridge(std::string invoke_key, InvokeHandler handler,
                             const CommandPermissionTable& permissions, std::string asset_origin)
    : invoke_key_(std::move(invoke_key)),
      handler_(std::move(handler)),
      permissions_(permissions),
      asset_origin_(std::move(asset_origin)),
      channel_data_(std::make_unique<ChannelDataStore>()),
      groups_(CommandGroups::builtin(*channel_data_)) {}

void CommandBridge::on_message(std::string_view text, const CallerInfo& caller,
                               const ScriptSink& evaluate) {
    ParsedMessage parsed = parse_command_message(text);
    if (auto* malformed = std::get_if<MalformedMessage>(&parsed)) {
        // A message without a readable id is dropped silently, because no answer script could name
        // the call it belongs to.
        if (malformed->id)
            responder_for(*malformed->id, evaluate).reject(malformed_text(malformed->reason));
        return;
    }
    CommandMessage& message = std::get<CommandMessage>(parsed);
    Responder responder = responder_for(message.id, evaluate);
    // A wrong key is rejected before the gate is asked, so that answer never depends on the
    // permission table.
    if (!same_key(message.key, invoke_key_)) {
        responder.reject(kWrongKeyText);
        return;
    }

    // The last field records whether the page URL belongs to the asset origin.
    GateCaller gate_caller{caller.windowLabel, caller.webviewLabel, caller.pageUrl,
                           is_local_page(caller.pageUrl, asset_origin_)};
    GateDecision decision = decide_command(permissions_.grants, message.command, gate_caller);
    if (decision.verdict == GateDecision::Verdict::Refused) {
        responder.reject(refusal_text(message.command));
        return;
    }

    // Kept as a copy because message.command is moved into the call below, yet the name is still
    // needed for the reject texts after dispatch.
    std::string command = message.command;
    CommandCall call{InvokeMessage{caller.webviewLabel, std::move(message.command),
                                   std::move(message.payload), std::move(message.headers)},
                     responder, std::move(decision.acl)};
    // An empty handler_ counts as declining the call, which leads to the "not found" answer.
    bool built_in = command.starts_with(kPluginPrefix);
    bool handled =
        built_in ? groups_.dispatch(std::move(call)) : handler_ && handler_(std::move(call));
    // A declined call is answered here; an answer already given stands. A handler that took
    // the call but gave no answer must not leave the page waiting for ever.
    if (!handled) {
        responder.reject(not_found_text(command));
    } else if (!responder.answered()) {
        responder.reject(unanswered_text(command));
    }
}

}  // namespace shell
