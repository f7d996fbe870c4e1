// Test doubles for the page modules: a jsdom window installed as the global
// one, a scripted stand-in for the service behind fetch, a fake script bridge,
// and fakes of the engine's speech facilities.
import assert from "node:assert/strict";
import { mock } from "node:test";
import { JSDOM } from "jsdom";
import { pageFiles } from "../../support/page-files.js";

export const serviceUrl = "http://localhost:4000";

// Every scrollIntoView call of the page, with its element and options; a test empties it.
export const scrolledIntoView = [];

// Must run before the page modules are imported: they read the window once.
export function installPage({ insideShell = false, recognition = {}, synthesis = null } = {}) {
  const dom = new JSDOM('<!DOCTYPE html><html lang="en"><body><div id="app"></div></body></html>', {
    url: `http://localhost:5185${pageFiles.page}`,
  });
  const { window } = dom;
  if (insideShell) window.__shellInternals = {};
  // jsdom lays nothing out and has no scrolling; the page's requests to scroll are recorded.
  window.Element.prototype.scrollIntoView = function scrollIntoView(options) {
    scrolledIntoView.push({ element: this, options });
  };
  Object.assign(window, recognition);
  if (synthesis) installSynthesis(window, synthesis);
  globalThis.window = window;
  globalThis.document = window.document;
  globalThis.VELTARO_SERVICE_URL = serviceUrl;
  return window;
}

// Has the views draw every change of the state, as the application script's entry does.
export async function drawStateChanges() {
  const { onStateChange } = await import("../../../web/src/state.js");
  const { drawStateChange } = await import("../../../web/src/views.js");
  onStateChange(drawStateChange);
}

// Installs the page, then loads the modules that hold the page's state, with a fake
// service behind fetch, a fake script bridge and the views drawing every change; `freshPage`
// brings them back to how a page load leaves them: the initial state, no token, no
// requests, an empty root.
export async function loadPage(options) {
  installPage(options);
  await drawStateChanges();
  const { setAuthToken } = await import("../../../web/src/api.js");
  const { setBridgeModuleLoader } = await import("../../../web/src/native.js");
  const { AppState, state } = await import("../../../web/src/state.js");
  const service = new FakeService();
  const bridge = new FakeBridge();
  setBridgeModuleLoader(bridge.loader());
  function freshPage() {
    Object.assign(state, new AppState());
    setAuthToken(null);
    service.reset();
    bridge.reset();
    scrolledIntoView.length = 0;
    document.getElementById("app").replaceChildren();
  }
  return { state, setAuthToken, service, bridge, freshPage };
}

export function installSynthesis(window, synthesis) {
  window.speechSynthesis = synthesis;
  window.SpeechSynthesisUtterance = FakeUtterance;
}

// Fake timers for the page's two clocks: the wall clock (Date), which a test may set, and the
// monotonic one (performance.now), which only mock.timers.tick moves.
export function useFakeClock() {
  mock.timers.enable({ apis: ["setTimeout", "Date"], now: Date.UTC(2025, 0, 1) });
  let wallClockShift = 0;
  mock.method(performance, "now", () => Date.now() - wallClockShift);
  return {
    setWallClock(milliseconds) {
      wallClockShift += milliseconds - Date.now();
      mock.timers.setTime(milliseconds);
    },
    restore() {
      mock.timers.reset();
      mock.restoreAll();
    },
  };
}

export function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

// Lets every pending promise continuation run; timers are not advanced.
export async function settle() {
  for (let turn = 0; turn < 20; turn += 1) await new Promise((resolve) => setImmediate(resolve));
}

// A connect under way ends at its minimum and not a millisecond before: `milliseconds` from now
// the page still shows it connecting, and one millisecond later protected.
export async function expectConnectedAfter(connecting, milliseconds) {
  const { state } = await import("../../../web/src/state.js");
  await settle();
  mock.timers.tick(milliseconds - 1);
  await settle();
  assert.equal(state.status, "connecting");
  assert.equal(view().title, "Connecting…");
  mock.timers.tick(1);
  await connecting;
  assert.equal(state.status, "connected");
  assert.equal(view().title, "Protected");
}

// A reply as fetch gives it; only what the client reads.
export function reply(body, status = 200) {
  return { status, text: body === undefined ? "" : JSON.stringify(body) };
}

export function replyText(text, status = 200) {
  return { status, text };
}

// The service behind a fake fetch: one responder per "METHOD /path", each
// returning a reply (or a promise of one), or throwing as fetch would.
export class FakeService {
  constructor() {
    this.reset();
    globalThis.fetch = (url, init) => this.fetch(url, init);
  }

  reset() {
    this.requests = [];
    this.responders = new Map();
  }

  on(method, path, responder) {
    this.responders.set(`${method} ${path}`, typeof responder === "function" ? responder : () => responder);
    return this;
  }

  requestsTo(path) {
    return this.requests.filter((request) => request.path === path);
  }

  async fetch(url, init = {}) {
    const path = url.startsWith(serviceUrl) ? url.slice(serviceUrl.length) : url;
    const request = { url, path, init, method: init.method, headers: init.headers, body: init.body };
    this.requests.push(request);
    const responder = this.responders.get(`${init.method} ${path}`);
    const answer = responder ? await responder(request) : reply({ error: `no route ${path}` }, 404);
    return { status: answer.status, text: async () => answer.text };
  }
}

// The shell's script bridge module: one handler per command.
export class FakeBridge {
  constructor() {
    this.reset();
  }

  reset() {
    this.calls = [];
    this.loads = 0;
    this.handlers = new Map();
  }

  on(command, handler) {
    this.handlers.set(command, handler);
    return this;
  }

  loader() {
    return async () => {
      this.loads += 1;
      return { invoke: (command, args) => this.invoke(command, args) };
    };
  }

  async invoke(command, args) {
    this.calls.push({ command, args });
    const handler = this.handlers.get(command);
    if (!handler) throw `no handler for ${command}`;
    return handler(args);
  }

  commands() {
    return this.calls.map((call) => call.command);
  }
}

// What the page gets when the tunnel tool ends with exit code 1.
export const toolExitedText = "Tunnel tool exited with status exit code: 1. Run the app with admin/root rights.";

// The system behind the fake bridge's tunnel commands. Like the shell, it runs them one at a
// time in the order they arrive; a test may hold the next call of a command under way, or
// have the tool refuse a command. As the tool does, it fails a removal of a tunnel that is not
// there.
export class FakeTunnelSystem {
  constructor(bridge) {
    this.installed = false;
    this.queue = Promise.resolve();
    this.holds = new Map();
    this.refusals = new Map();
    for (const command of ["connect_vpn", "disconnect_vpn", "vpn_status"]) {
      bridge.on(command, () => this.#run(command));
    }
  }

  // The next call of the command waits until the returned gate is resolved.
  hold(command) {
    const gate = deferred();
    this.holds.set(command, [...(this.holds.get(command) ?? []), gate]);
    return gate;
  }

  refuse(command, text) {
    this.refusals.set(command, text);
  }

  #run(command) {
    const result = this.queue.then(async () => {
      await this.holds.get(command)?.shift()?.promise;
      if (this.refusals.has(command)) throw this.refusals.get(command);
      if (command === "connect_vpn") this.installed = true;
      if (command === "disconnect_vpn") {
        if (!this.installed) throw toolExitedText;
        this.installed = false;
      }
      if (command === "vpn_status") return this.installed ? "connected" : "disconnected";
      return null;
    });
    this.queue = result.catch(() => {});
    return result;
  }
}

export class FakeRecognition {
  static instances = [];

  static last() {
    return FakeRecognition.instances[FakeRecognition.instances.length - 1];
  }

  constructor() {
    this.started = false;
    FakeRecognition.instances.push(this);
  }

  start() {
    this.started = true;
  }

  hear(transcript) {
    this.onresult?.({ results: [[{ transcript, confidence: 0.9 }]] });
    this.onend?.();
  }

  fail(code) {
    this.onerror?.(code === undefined ? {} : { error: code });
    this.onend?.();
  }

  endWithoutResult() {
    this.onend?.();
  }

  // Events in the given order: { result: results }, { error: code } or "end".
  send(...events) {
    for (const event of events) {
      if (event === "end") this.onend?.();
      else if ("result" in event) this.onresult?.({ results: event.result });
      else this.onerror?.({ error: event.error });
    }
  }
}

export class FakeUtterance {
  constructor(text) {
    this.text = text;
  }
}

export class FakeSynthesis {
  constructor(voices = []) {
    this.voices = voices;
    this.log = [];
    this.spoken = [];
    this.onSpeak = () => {};
  }

  getVoices() {
    return this.voices;
  }

  cancel() {
    this.log.push("cancel");
  }

  speak(utterance) {
    this.log.push("speak");
    this.spoken.push(utterance);
    this.onSpeak(utterance);
  }
}

// What the page shows, read from the root element.
export function view() {
  const root = document.getElementById("app");
  const text = (selector) => root.querySelector(selector)?.textContent ?? null;
  return {
    root,
    text,
    isSignIn: root.querySelector("#loginForm") !== null,
    isDashboard: root.querySelector(".dash") !== null,
    title: text(".hero h2"),
    error: text(".err"),
    reply: text(".voice-reply"),
  };
}

// Counts the redraws of the root element from now on: each render replaces
// its whole content at once.
export function watchRenders() {
  let seen = 0;
  const observer = new window.MutationObserver((records) => {
    seen += records.length;
  });
  observer.observe(document.getElementById("app"), { childList: true });
  return {
    count() {
      seen += observer.takeRecords().length;
      return seen;
    },
    stop() {
      observer.disconnect();
    },
  };
}
