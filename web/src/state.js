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
