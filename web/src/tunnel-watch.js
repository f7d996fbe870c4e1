// While the dashboard shows the tunnel up inside the shell, the page asks the system again at a
// steady interval, and at once when the window comes back into view or focus, so that a tunnel
// stopped outside Veltaro does not stay "Protected". Each reading is a status query: the tool
// runs as a short process on the native side's one worker, queued behind any tunnel command.
import { checkTunnelStillUp } from "./flows.js";
import { insideShell } from "./native.js";
import { state } from "./state.js";

// A dropped tunnel shows within seconds, as users expect of a VPN client, while the queries
// (one short process each, some milliseconds of processor time) stay near a hundredth of a
// core or below and rarely hold up a click's command behind them.
export const tunnelCheckIntervalMs = 5000;

let timer = null;
let reading = null;

// While nobody sees the page the readings wait: the window's return reads at once.
function watching() {
  return insideShell && state.user !== null && state.status === "connected" && document.hidden !== true;
}

function stopTimer() {
  clearTimeout(timer);
  timer = null;
}

// Arms or disarms the interval after every change of the state.
export function followTunnel() {
  if (!watching()) {
    stopTimer();
    return;
  }
  if (timer === null && reading === null) timer = setTimeout(readTunnel, tunnelCheckIntervalMs);
}

// One reading at a time; the interval starts again from its answer.
function readTunnel() {
  stopTimer();
  if (reading !== null || !watching()) return;
  reading = checkTunnelStillUp().finally(() => {
    reading = null;
    followTunnel();
  });
}

export function watchWindowForTunnel() {
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) followTunnel();
    else readTunnel();
  });
  window.addEventListener("focus", readTunnel);
}
