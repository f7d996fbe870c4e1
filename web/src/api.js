// The client of the Veltaro service: JSON over fetch, with the bearer token
// held in memory only.

/* global VELTARO_SERVICE_URL -- replaced by the build with the service's origin */
export const apiBaseUrl = VELTARO_SERVICE_URL;

export let authToken = null;

export function setAuthToken(token) {
  authToken = token;
}

export class ApiError extends Error {
  constructor(message, status, body) {
    super(message);
    this.name = "ApiError";
    this.status = status;
    this.body = body;
  }
}

function refusalMessage(body, status) {
  const isRecord = body !== null && typeof body === "object";
  if (isRecord && typeof body.error === "string" && body.error !== "") return body.error;
  return `Request failed (${status})`;
}

export async function apiRequest(path, options = {}) {
  const headers = { "Content-Type": "application/json" };
  if (authToken) headers.Authorization = `Bearer ${authToken}`;
  const request = { method: options.method ?? "GET", headers };
  if (options.body !== undefined) request.body = JSON.stringify(options.body);

  const response = await fetch(apiBaseUrl + path, request);
  const text = await response.text();
  const body = text === "" ? {} : JSON.parse(text);
  if (response.status < 200 || response.status > 299) {
    throw new ApiError(refusalMessage(body, response.status), response.status, body);
  }
  return body;
}

export const api = {
  login: (email, password) =>
    apiRequest("/auth/login", { method: "POST", body: { email, password } }),
  register: (email, password) =>
    apiRequest("/auth/register", { method: "POST", body: { email, password } }),
  servers: () => apiRequest("/servers"),
  connect: (serverId, stealth = false) =>
    apiRequest("/vpn/connect", {
      method: "POST",
      body: serverId === null || serverId === undefined ? { stealth } : { serverId, stealth },
    }),
  disconnect: () => apiRequest("/vpn/disconnect", { method: "POST" }),
  assistant: (message, privacyState) =>
    apiRequest("/ai/assistant", { method: "POST", body: { message, privacyState } }),
};
