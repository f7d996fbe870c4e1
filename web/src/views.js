// The two views, rebuilt whole from the state at every render. State texts
// enter the markup only through the escaping template.
import { signOut, submitCredentials, toggleConnection } from "./flows.js";
import { logoSvg } from "./logo.js";
import { html } from "./markup.js";
import { insideShell } from "./native.js";
import { state } from "./state.js";
import { askAssistant, voiceAvailable, voiceUnavailableText } from "./voice.js";

const brandColour = "#00A86B";
const voiceHint = 'Tap the mic — try "connect to the fastest server" or "enable stealth"';

const appRoot = document.getElementById("app");

export function render() {
  const focusedId = focusedControlId();
  const liveRegions = liveRegionSelectors.map((selector) => appRoot.querySelector(selector));
  const wasDashboard = appRoot.querySelector(".dash") !== null;
  if (state.user) {
    appRoot.innerHTML = renderDashboard().text;
    bindDashboard();
  } else {
    appRoot.innerHTML = renderSignIn().text;
    bindSignIn();
  }
  if (wasDashboard === Boolean(state.user)) keepLiveRegions(liveRegions);
  restoreFocus(focusedId);
}

// Every render builds the view anew. What a keyboard or a screen reader holds on to is carried
// across: the focused control, by its id, and the live regions' own elements, since a region
// is announced when its text changes, not when it is drawn anew.
const liveRegionSelectors = [".hero h2", ".err"];

function keepLiveRegions(previous) {
  liveRegionSelectors.forEach((selector, index) => {
    const old = previous[index];
    const drawn = appRoot.querySelector(selector);
    if (!old || !drawn) return;
    if (old.textContent !== drawn.textContent) old.textContent = drawn.textContent;
    drawn.replaceWith(old);
  });
}

let focusKeptId = null;
let focusParked = false;

function focusedControlId() {
  const focused = document.activeElement;
  if (focused && focused !== document.body && appRoot.contains(focused)) return focused.id || null;
  // A control disabled under the focus hands it to the body: it is still the one to come back to.
  return focusParked && (focused === null || focused === document.body) ? focusKeptId : null;
}

function restoreFocus(id) {
  focusKeptId = id;
  focusParked = false;
  const control = id === null ? null : document.getElementById(id);
  if (!control) return;
  if (control.disabled) {
    // A disabled control takes no focus; focused just before it is disabled, it stays the point
    // from which Tab moves on, as when a control is disabled in place.
    control.disabled = false;
    control.focus({ preventScroll: true });
    control.disabled = true;
    focusParked = true;
  } else {
    control.focus({ preventScroll: true });
  }
}

// A failure's reason stands at the foot of the view, below the bottom edge of a small window:
// a flow that ends with one has it brought into view.
export function drawStateChange({ revealError }) {
  render();
  if (revealError) appRoot.querySelector(".err")?.scrollIntoView({ block: "nearest" });
}

export function renderSignIn() {
  return html`<div class="auth">
      <div class="brand">
        <span class="logo">${logoSvg(46, brandColour)}</span>
        <h1>Veltaro</h1>
        <p>Enterprise-grade privacy.</p>
      </div>
      <form id="loginForm" class="card">
        <label>Email<input id="email" type="email" autocomplete="username" placeholder="alex@company.com"></label>
        <label>Password<input id="password" type="password" autocomplete="current-password" placeholder="••••••••"></label>
        <label class="ent"><input type="checkbox" id="enterprise"> Enterprise sign-in (SSO)</label>
        <div id="orgWrap" class="hidden">
          <label>Organization domain<input id="org" type="text" placeholder="company.com"></label>
        </div>
        <p class="err" id="err" role="alert">${state.error}</p>
        <button class="btn primary" id="loginBtn" type="submit">Sign in</button>
        <button class="btn ghost" id="registerBtn" type="button">Create account</button>
      </form>
    </div>`;
}

// Whole percent, halves up; the product is rounded first so that a fraction
// such as 0.285 is not pulled below its half by binary floating point.
function loadPercent(load) {
  return Math.round(Math.round(load * 100 * 1e6) / 1e6);
}

function serverLine(server) {
  const premium = server.tier === "premium" ? " ★" : "";
  return `${server.flag} ${server.city}, ${server.country} — ${loadPercent(server.load)}% load${premium}`;
}

export function renderServerOptions() {
  const selected = state.selectedServerId;
  return html`<option value="">⚡ Auto — fastest (AI routing)</option>${state.servers.map(
    (server) =>
      html`<option value="${server.id}"${selected !== null && String(server.id) === selected ? html` selected` : ""}>${serverLine(server)}</option>`,
  )}`;
}

// What the dashboard derives from the state, once per render.
function dashboardFlags() {
  const status = state.status;
  const config = state.lastConfig;
  return {
    status,
    config,
    connected: status === "connected",
    connecting: status === "connecting",
    browserPreview: !insideShell && Boolean(config),
  };
}

function heroTitle({ status, connected, connecting, browserPreview }) {
  if (connecting) return "Connecting…";
  if (connected) return "Protected";
  if (status === "error") return "Error";
  if (browserPreview) return "Config ready";
  return "Not connected";
}

function heroLines({ config, connected, connecting, browserPreview }) {
  const kind = config && config.client === "amneziawg" ? "🛡 Stealth (AmneziaWG)" : "WireGuard";
  return html`${config ? html`<p class="muted">${config.address} · ${kind}</p>` : ""}
    ${connecting ? html`<p class="tagline thinking">Securing your road</p>` : ""}
    ${connected ? html`<p class="tagline clear">Your road is clear now — fly safe ✈</p>` : ""}
    ${!connected && !connecting && !browserPreview ? html`<p class="muted">Choose a location and connect</p>` : ""}
    ${browserPreview ? html`<p class="note">Browser preview — config issued; open the Veltaro app for the live tunnel.</p>` : ""}`;
}

function toggleButtonText({ connected, connecting }) {
  if (connected) return "Disconnect";
  if (connecting) return "Connecting…";
  return "Connect";
}

function replyLineText(assistant) {
  if (assistant && assistant.reply !== undefined && assistant.reply !== null) return assistant.reply;
  return voiceAvailable ? voiceHint : voiceUnavailableText;
}

function renderVoiceCard() {
  const assistant = state.assistant;
  const listening = assistant?.listening === true;
  const heard = assistant?.heard;
  return html`<section class="card">
      <div class="voice-row">
        <button id="micBtn" class="mic${listening ? " on" : ""}" title="Speak a command" aria-label="Voice command">🎙</button>
        <div class="voice-text">
          ${heard ? html`<p class="muted">"${heard}"</p>` : ""}
          <p class="voice-reply">${replyLineText(assistant)}</p>
        </div>
      </div>
    </section>`;
}

const advancedSwitches = [
  {
    id: "stealth",
    title: "🛡 Stealth mode",
    description:
      "Censorship-resistant (AmneziaWG) — use behind the Great Firewall / China, Iran, Russia",
  },
  { id: "killSwitch", title: "Kill switch", description: "Block traffic if the tunnel drops" },
  { id: "autoConnect", title: "Auto-connect", description: "Connect on launch" },
];

function renderSwitch({ id, title, description }) {
  const checked = state.settings[id] === true;
  return html`<label class="switch">
      <span>${title} <small>${description}</small></span>
      <input type="checkbox" id="${id}"${checked ? html` checked` : ""}>
    </label>`;
}

export function renderDashboard() {
  const flags = dashboardFlags();
  const { status, config, connected, connecting } = flags;
  const disabled = connecting ? html` disabled` : "";
  return html`<div class="dash">
      <header>
        <div class="brand-row"><span class="logo small">${logoSvg(24, brandColour)}</span><strong>Veltaro</strong></div>
        <div class="who"><span class="user-email" title="${state.user.email}">${state.user.email} </span><button class="link" id="logout">Sign out</button></div>
      </header>
      <section class="hero ${status}">
        <button id="powerBtn" class="power ${status}" aria-label="${toggleButtonText(flags)}"${disabled}><span class="dial-ring"></span>${logoSvg(88)}</button>
        <h2 aria-live="polite">${heroTitle(flags)}</h2>
        ${heroLines(flags)}
      </section>
      <section class="card">
        <label>Location<select id="serverSel">${renderServerOptions()}</select></label>
        <button id="toggleBtn" class="btn ${connected ? "danger" : "primary"}"${disabled}>${toggleButtonText(flags)}</button>
      </section>
      ${renderVoiceCard()}
      <section class="card">
        <h3>Advanced</h3>
        ${advancedSwitches.map(renderSwitch)}
      </section>
      ${config && config.tunnelLive !== true ? html`<p class="note">${config.note}</p>` : ""}
      <p class="err" role="alert">${state.error}</p>
    </div>`;
}

function on(id, event, handler) {
  document.getElementById(id).addEventListener(event, handler);
}

export function bindSignIn() {
  on("enterprise", "change", (event) => {
    document.getElementById("orgWrap").classList.toggle("hidden", !event.target.checked);
  });
  on("loginForm", "submit", (event) => {
    event.preventDefault();
    submitCredentials("login");
  });
  on("registerBtn", "click", () => submitCredentials("register"));
}

export function bindDashboard() {
  on("logout", "click", () => signOut());
  on("serverSel", "change", (event) => {
    state.selectedServerId = event.target.value === "" ? null : event.target.value;
  });
  for (const { id } of advancedSwitches) {
    on(id, "change", (event) => {
      state.settings[id] = event.target.checked;
    });
  }
  on("toggleBtn", "click", () => toggleConnection());
  on("powerBtn", "click", () => toggleConnection());
  on("micBtn", "click", () => askAssistant());
}
