// The page's one state record. It lives in memory only: every page load
// starts signed out with the default switches.

export class AppSettings {
  killSwitch = true;
  autoConnect = false;
  stealth = false;
}

export class AppState {
  user = null;
  servers = [];
  selectedServerId = null;
  status = "disconnected";
  lastConfig = null;
  settings = new AppSettings();
  assistant = null;
  error = null;
}

export const state = new AppState();

// The flows and the voice assistant change the record, then call `stateChanged`; the listener,
// which main.js sets to the views' drawing, redraws. So the flows need not import the views
// that call them.
let drawChange = () => {};

export function onStateChange(listener) {
  drawChange = listener;
}

// `revealError`: the change ends a flow with a failure whose reason is to be brought into view.
export function stateChanged({ revealError = false } = {}) {
  drawChange({ revealError });
}
