// The flows that change the state. Each catches its own failures, ends in the
// state record and redraws at its own points; none retries or times out.
import { api, setAuthToken } from "./api.js";
import { insideShell, invokeNative, tunnelName } from "./native.js";
import { state } from "./state.js";
import { render } from "./views.js";

// The connecting state stays at least this long, counted from the service request.
export const minimumConnectingMs = 1200;

export function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

// Failed native commands reject with their error text itself.
export function failureText(failure) {
  if (typeof failure === "string") return failure;
  if (failure !== null && typeof failure === "object" && typeof failure.message === "string") {
    return failure.message;
  }
  return String(failure);
}

export async function startApp() {
  if (insideShell) {
    try {
      const status = await invokeNative("vpn_status", { name: tunnelName });
      if (status === "connected") state.status = "connected";
    } catch {
      // A tunnel whose status cannot be read counts as not running; nothing is shown.
    }
  }
  render();
}

export async function submitCredentials(mode) {
  state.error = null;
  try {
    const email = document.getElementById("email").value.trim();
    const password = document.getElementById("password").value;
    const reply =
      mode === "login" ? await api.login(email, password) : await api.register(email, password);
    setAuthToken(reply.token);
    state.user = reply.user;
    await loadServers();
    render();
  } catch (failure) {
    state.error = failureText(failure);
    render();
  }
}

export async function loadServers() {
  try {
    const reply = await api.servers();
    state.servers = reply.servers;
  } catch (failure) {
    state.error = failureText(failure);
  }
}

export function toggleConnection() {
  return state.status === "connected" ? disconnectTunnel() : connectTunnel();
}

export async function connectTunnel() {
  state.error = null;
  state.status = "connecting";
  render();
  const startedAt = Date.now();
  try {
    const reply = await api.connect(state.selectedServerId, state.settings.stealth);
    state.lastConfig = reply;
    if (insideShell) {
      await invokeNative("connect_vpn", { config: reply.config, name: tunnelName });
    }
    const elapsed = Date.now() - startedAt;
    if (elapsed < minimumConnectingMs) await sleep(minimumConnectingMs - elapsed);
    state.status = "connected";
  } catch (failure) {
    state.status = "error";
    state.error = failureText(failure);
  }
  render();
}

export async function disconnectTunnel() {
  try {
    // A failed removal skips the service: it is told only of a tunnel that is gone.
    if (insideShell) await invokeNative("disconnect_vpn", { name: tunnelName });
    await api.disconnect().catch(() => {
      // The tunnel is already down on this side; the service's answer changes nothing.
    });
  } catch (failure) {
    state.error = failureText(failure);
  }
  state.status = "disconnected";
  render();
}

export function signOut() {
  setAuthToken(null);
  state.user = null;
  state.status = "disconnected";
  state.lastConfig = null;
  render();
}
