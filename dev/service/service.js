import { Accounts, AccountError } from "./accounts.js";
import { answerAssistant } from "./assistant.js";
import { applyCors } from "./cors.js";
import {
  ClientClosedError,
  readJsonBody,
  RequestError,
  requireObject,
  sendJson,
} from "./http-json.js";
import { listenOnLoopback } from "./loopback.js";
import { findLocation, leastLoadedLocation, locations, publicLocation } from "./locations.js";
import { RequestLog } from "./request-log.js";
import { buildTunnelConfig, clientAddressFor } from "./tunnel-config.js";

export const defaultPort = 4000;

// What the request log records for a request whose client hung up before it was read (the
// status web servers log for it); no answer goes out.
export const clientClosedRequest = 499;

const bearerPattern = /^Bearer ([A-Za-z0-9._~+/=-]+)$/;

// One stand-in service: its accounts, sessions and tunnels live as long as it does.
export function createServiceHandler({ requestLog = null } = {}) {
  const accounts = new Accounts();
  const activeTunnels = new Map(); // token -> tunnel reply
  let tunnelSequence = 0;

  function signedInUser(request) {
    const match = bearerPattern.exec(request.headers.authorization ?? "");
    const user = match ? accounts.userForToken(match[1]) : null;
    if (!user) throw new RequestError(401, "Sign in first.");
    return { user, token: match[1] };
  }

  const routes = {
    "POST /auth/register": async (request) => {
      const body = requireObject(await readJsonBody(request));
      return [200, await accounts.register(body.email, body.password)];
    },
    "POST /auth/login": async (request) => {
      const body = requireObject(await readJsonBody(request));
      return [200, await accounts.login(body.email, body.password)];
    },
    "GET /servers": async (request) => {
      signedInUser(request);
      return [200, { servers: locations.map(publicLocation) }];
    },
    "POST /vpn/connect": async (request) => {
      const { token } = signedInUser(request);
      const body = requireObject(await readJsonBody(request));
      const { serverId, stealth = false } = body;
      if (typeof stealth !== "boolean")
        throw new RequestError(400, "stealth must be true or false.");
      let location = leastLoadedLocation();
      if (serverId !== undefined && serverId !== null) {
        location = typeof serverId === "string" ? findLocation(serverId) : null;
        if (!location) throw new RequestError(400, "Unknown server location.");
      }
      const tunnel = buildTunnelConfig({
        location,
        stealth,
        address: clientAddressFor(tunnelSequence++),
      });
      activeTunnels.set(token, tunnel);
      return [200, tunnel];
    },
    "POST /vpn/disconnect": async (request) => {
      const { token } = signedInUser(request);
      await readJsonBody(request);
      const wasConnected = activeTunnels.delete(token);
      return [200, { disconnected: true, wasConnected }];
    },
    "POST /ai/assistant": async (request) => {
      signedInUser(request);
      const body = requireObject(await readJsonBody(request));
      if (typeof body.message !== "string") throw new RequestError(400, "message must be a text.");
      const { privacyState } = body;
      if (
        privacyState !== undefined &&
        (privacyState === null || typeof privacyState !== "object")
      ) {
        throw new RequestError(400, "privacyState must be an object.");
      }
      return [200, answerAssistant(body.message, privacyState)];
    },
  };
  const knownPaths = new Set(Object.keys(routes).map((route) => route.split(" ")[1]));

  async function answer(request, path) {
    const route = routes[`${request.method} ${path}`];
    if (route) return route(request);
    if (knownPaths.has(path)) throw new RequestError(405, "Method not allowed.");
    throw new RequestError(404, "Not found.");
  }

  async function reply(request, path) {
    try {
      return await answer(request, path);
    } catch (error) {
      if (error instanceof ClientClosedError) {
        console.error(`stand-in service: ${request.method} ${path}: ${error.message}`);
        return [clientClosedRequest, null];
      }
      // Drain what the client still sends so it receives the refusal.
      request.resume();
      if (error instanceof RequestError || error instanceof AccountError) {
        return [error.status, { error: error.message }];
      }
      console.error(`stand-in service: ${request.method} ${path}: ${error?.stack ?? error}`);
      return [500, { error: "The stand-in service failed on this request." }];
    }
  }

  return async function handle(request, response) {
    const received = new Date().toISOString();
    const path = requestPath(request);
    // Logged before the answer goes out, so a client that has its answer finds the line.
    const record = (status) => requestLog?.record({ received, method: request.method, path, status });
    applyCors(request, response);
    if (request.method === "OPTIONS") {
      record(204);
      response.writeHead(204).end();
      return;
    }
    const [status, value] = await reply(request, path);
    record(status);
    if (status === clientClosedRequest) {
      response.destroy();
      return;
    }
    sendJson(response, status, value);
  };
}

// The request's path without its query, as the routes and the request log name it.
export function requestPath(request) {
  try {
    return new URL(request.url, "http://localhost").pathname;
  } catch {
    return request.url;
  }
}

export async function startService({ port = defaultPort, logFile = null, limits = {} } = {}) {
  const requestLog = logFile ? new RequestLog(logFile) : null;
  const handle = createServiceHandler({ requestLog });
  return listenOnLoopback(
    (request, response) => {
      handle(request, response).catch((error) => {
        console.error(`stand-in service: ${error?.stack ?? error}`);
        response.destroy();
      });
    },
    port,
    limits,
  );
}
