// The service's records that the page keeps, checked as they arrive: an answer of another
// shape is a failure with a message, never a state that the views cannot draw.

export const unreadableSignIn = "The service sent an unreadable sign-in answer.";
export const unreadableServerList = "The service sent an unreadable server list.";
export const unreadableTunnelConfig = "The service sent an unreadable tunnel configuration.";
export const unreadableAssistantAnswer = "The service sent an unreadable answer.";

function isRecord(value) {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

export function readAuthResponse(reply) {
  if (!isRecord(reply) || typeof reply.token !== "string" || !isRecord(reply.user)) {
    throw new Error(unreadableSignIn);
  }
  return reply;
}

export function readServerList(reply) {
  if (!isRecord(reply) || !Array.isArray(reply.servers) || !reply.servers.every(isRecord)) {
    throw new Error(unreadableServerList);
  }
  return reply.servers;
}

export function readTunnelConfig(reply) {
  if (!isRecord(reply) || typeof reply.config !== "string") {
    throw new Error(unreadableTunnelConfig);
  }
  return reply;
}

export function readAssistantResponse(reply) {
  if (!isRecord(reply)) throw new Error(unreadableAssistantAnswer);
  return reply;
}
