// The flows that change the state. Each catches its own failures, ends in the state record
// and has it redrawn at its own points; none retries or times out. Of two overlapping flows
// the one started last decides (see turns.js), and whenever the page cannot be sure whether
// the tunnel runs it asks the system.
import { api, setAuthToken } from "./api.js";
import { insideShell, invokeNative, tunnelName } from "./native.js";
import { readAuthResponse, readServerList, readTunnelConfig } from "./records.js";
import { state, stateChanged } from "./state.js";
import { presentTurn, takeSignOutTurn, takeTurn } from "./turns.js";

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

// What the system says of the tunnel: "connected" only for exactly that answer,
// "disconnected" for any other, null when the status cannot be read.
async function tunnelStatus() {
  try {
    const answer = await invokeNative("vpn_status", { name: tunnelName });
    return answer === "connected" ? "connected" : "disconnected";
  } catch {
    return null;
  }
}

// Ends a flow with its failure's text, brought into view with the status it leaves.
function showFailure(status, failure) {
  state.status = status;
  state.error = failureText(failure);
  stateChanged({ revealError: true });
}

// Between a sign-in's answer and its drawing of the dashboard, a reading only sets the status:
// that drawing shows it, and the dashboard is not drawn before the server list has loaded.
let signInsLoadingServers = 0;

// A status reading takes no turn: it sets the status it found unless a flow started meanwhile
// decides, and a reading that failed changes nothing. The sign-in view shows no status; a
// dashboard already drawn is drawn again.
function takeReading(turn, status) {
  if (!turn.current || status === null) return;
  state.status = status;
  if (state.user !== null && signInsLoadingServers === 0) stateChanged();
}

// The sign-in view is drawn at once: a status query that takes its time must not keep the
// window blank. Only a tunnel found running changes the status a page load starts with.
export async function startApp() {
  stateChanged();
  if (!insideShell) return;
  const turn = presentTurn();
  const status = await tunnelStatus();
  if (status === "connected") takeReading(turn, status);
}

export async function submitCredentials(mode) {
  state.error = null;
  let reply;
  try {
    const email = document.getElementById("email").value.trim();
    const password = document.getElementById("password").value;
    reply = readAuthResponse(
      mode === "login" ? await api.login(email, password) : await api.register(email, password),
    );
  } catch (failure) {
    // A repeated press can fail, the account existing by then, after an earlier one has signed
    // in: what that one drew stands.
    if (state.user !== null) return;
    state.error = failureText(failure);
    stateChanged({ revealError: true });
    return;
  }
  setAuthToken(reply.token);
  state.user = reply.user;
  // Nor does the dashboard show the failure of an overlapping press that came first.
  state.error = null;
  signInsLoadingServers += 1;
  const reading = readTunnelStatusAtSignIn();
  await loadServers();
  signInsLoadingServers -= 1;
  stateChanged({ revealError: state.error !== null });
  await reading;
}

// Sign-out stops no tunnel, so a sign-in asks the system how the tunnel stands. The dashboard
// does not wait for the answer: the status tool can take seconds, queued behind other commands.
async function readTunnelStatusAtSignIn() {
  if (!insideShell) return;
  const turn = presentTurn();
  takeReading(turn, await tunnelStatus());
}

export async function loadServers() {
  try {
    state.servers = readServerList(await api.servers());
  } catch (failure) {
    state.error = failureText(failure);
  }
}

// The tunnel can stop while the page shows it up (another tool removes it, the system stops
// its service). Reading it takes no turn, as the reading at sign-in does, and starts none while
// a connect or disconnect is under way: that flow decides. A failed reading changes nothing.
export const stoppedOutsideText = "The tunnel stopped outside Veltaro.";

let tunnelFlowsUnderWay = 0;

async function asTunnelFlow(steps) {
  tunnelFlowsUnderWay += 1;
  try {
    await steps();
  } finally {
    tunnelFlowsUnderWay -= 1;
  }
}

export async function checkTunnelStillUp() {
  if (!insideShell || state.status !== "connected" || tunnelFlowsUnderWay > 0) return;
  const turn = presentTurn();
  const status = await tunnelStatus();
  if (!turn.current || status !== "disconnected" || state.status !== "connected") return;
  state.status = "disconnected";
  state.error = stoppedOutsideText;
  stateChanged({ revealError: true });
}

export function toggleConnection() {
  return state.status === "connected" ? disconnectTunnel() : connectTunnel();
}

export function connectTunnel() {
  return asTunnelFlow(connectSteps);
}

async function connectSteps() {
  const turn = takeTurn();
  // A tunnel that was up, or that an overtaken connect may be installing, outlives a refusal.
  const tunnelMayBeUp = state.status === "connected" || state.status === "connecting";
  state.error = null;
  state.status = "connecting";
  stateChanged();
  const startedAt = performance.now();
  let reply;
  try {
    reply = readTunnelConfig(await api.connect(state.selectedServerId, state.settings.stealth));
  } catch (failure) {
    if (turn.current) await endFailedConnect(turn, failure, insideShell && tunnelMayBeUp);
    return;
  }
  if (!turn.current) return;
  state.lastConfig = reply;
  if (insideShell) {
    try {
      await invokeNative("connect_vpn", { config: reply.config, name: tunnelName });
    } catch (failure) {
      if (turn.current) await endFailedConnect(turn, failure, true);
      return;
    }
    if (!turn.current) return;
  }
  const elapsed = performance.now() - startedAt;
  if (elapsed < minimumConnectingMs) await sleep(minimumConnectingMs - elapsed);
  if (!turn.current) return;
  state.status = "connected";
  stateChanged();
}

// A failed connect shows "error" unless the system, when asked, reports the tunnel running.
async function endFailedConnect(turn, failure, askSystem) {
  const status = askSystem ? await tunnelStatus() : null;
  if (!turn.current) return;
  showFailure(status === "connected" ? "connected" : "error", failure);
}

export function disconnectTunnel() {
  return asTunnelFlow(disconnectSteps);
}

async function disconnectSteps() {
  const turn = takeTurn();
  if (insideShell) {
    try {
      await invokeNative("disconnect_vpn", { name: tunnelName });
    } catch (failure) {
      if (turn.current) await endFailedRemoval(turn, failure);
      return;
    }
    if (!turn.current) return;
  }
  await endDisconnect(turn);
}

// A removal fails when it finds the tunnel gone (a second press, a removal outside Veltaro) as
// well as when it is refused and the tunnel still runs: the system says which. Gone, the
// disconnect is complete; otherwise, or when the status cannot be read, the page shows why.
async function endFailedRemoval(turn, failure) {
  const status = await tunnelStatus();
  if (!turn.current) return;
  if (status === "disconnected") {
    await endDisconnect(turn);
    return;
  }
  showFailure(status === "connected" ? "connected" : "disconnected", failure);
}

// The tunnel is gone: the service hears of it, whatever it answers.
async function endDisconnect(turn) {
  await api.disconnect().catch(() => {
    // The tunnel is already down on this side; the service's answer changes nothing.
  });
  if (!turn.current) return;
  state.status = "disconnected";
  stateChanged();
}

export function signOut() {
  takeSignOutTurn();
  setAuthToken(null);
  state.user = null;
  state.status = "disconnected";
  state.lastConfig = null;
  stateChanged();
}
