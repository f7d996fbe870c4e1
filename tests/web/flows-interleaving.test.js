// Overlapping flows inside the shell: whatever order their steps land in, the page ends
// showing what the system's tunnel is. Each row is one order of events; the fake system runs
// the tunnel commands one at a time in arrival order, as the shell does.
import assert from "node:assert/strict";
import { afterEach, beforeEach, mock, test } from "node:test";
import {
  deferred,
  FakeRecognition,
  FakeTunnelSystem,
  loadPage,
  reply,
  scrolledIntoView,
  settle,
  toolExitedText,
  useFakeClock,
  view,
} from "./support/page.js";

const { state, setAuthToken, service, bridge, freshPage } = await loadPage({
  insideShell: true,
  recognition: { SpeechRecognition: FakeRecognition },
});
const { render } = await import("../../web/src/views.js");

const noCapacity = "No capacity in this location";
const email = "ada@example.com";

function issued(number) {
  return { config: `[Interface]\n# ${number}\n`, address: `10.8.0.${number}/32`, client: "wireguard", tunnelLive: true };
}

// One row's world: the fake system, the connect requests the service holds, the clock.
class Scene {
  constructor() {
    this.system = new FakeTunnelSystem(bridge);
    this.connects = [];
    service.on("POST", "/vpn/connect", () => {
      const answer = deferred();
      this.connects.push(answer);
      return answer.promise;
    });
    service.on("POST", "/vpn/disconnect", reply({}));
    service.on("POST", "/auth/login", reply({ token: "tok-2", user: { email } }));
    service.on("GET", "/servers", reply({ servers: [] }));
    service.on("POST", "/ai/assistant", (request) => {
      const { message } = JSON.parse(request.body);
      return reply({ reply: `Doing ${message}.`, action: message });
    });
  }

  // Signed in on the dashboard; the tunnel runs when `connected`, as start-up found it.
  given({ connected }) {
    this.system.installed = connected;
    state.status = connected ? "connected" : "disconnected";
    state.user = { email };
    setAuthToken("tok-1");
    render();
  }

  async step(event) {
    const [verb, ...rest] = event.split(" ");
    const subject = rest.join(" ");
    const actions = {
      press: () => document.getElementById(subject).click(),
      // The assistant hears the action's name and answers with that action.
      voice: () => {
        document.getElementById("micBtn").click();
        FakeRecognition.last().hear(subject);
      },
      answer: () => this.connects[Number(subject) - 1].resolve(reply(issued(Number(subject)))),
      refuse: () => this.connects[Number(subject) - 1].resolve(reply({ error: noCapacity }, 503)),
      hold: () => (this.gate = this.system.hold(subject)),
      release: () => this.gate.resolve(),
      "tool-refuses": () => this.system.refuse(subject, toolExitedText),
      // Another tool removes the tunnel; the page has not read the status since.
      "removed-outside": () => (this.system.installed = false),
      wait: () => mock.timers.tick(Number(subject)),
      "sign-out": () => document.getElementById("logout").click(),
      "sign-in": () => {
        document.getElementById("email").value = email;
        document.getElementById("password").value = "secret-pw";
        document.getElementById("loginForm").requestSubmit();
      },
    };
    assert.ok(actions[verb], `no such event: ${event}`);
    actions[verb]();
    await settle();
  }
}

// Each row: the starting point, the events in order, and what the page and the system show at
// the end. `title` null means the sign-in view; `told` counts the /vpn/disconnect requests.
const rows = [
  {
    name: "a plain connect",
    given: { connected: false },
    events: ["press powerBtn", "answer 1", "wait 1200"],
    status: "connected", title: "Protected", error: "", address: "10.8.0.1/32",
    calls: ["connect_vpn"], told: 0,
  },
  {
    name: "a plain disconnect",
    given: { connected: true },
    events: ["press toggleBtn"],
    status: "disconnected", title: "Not connected", error: "", address: null,
    calls: ["disconnect_vpn"], told: 1,
  },
  {
    name: "a voice disconnect while the connect waits out its minimum",
    given: { connected: false },
    events: ["press powerBtn", "answer 1", "voice disconnect", "wait 1200"],
    status: "disconnected", title: "Not connected", error: "", address: "10.8.0.1/32",
    calls: ["connect_vpn", "disconnect_vpn"], told: 1,
  },
  {
    name: "a voice disconnect while connect_vpn is under way",
    given: { connected: false },
    events: ["hold connect_vpn", "press powerBtn", "answer 1", "voice disconnect", "release", "wait 1200"],
    status: "disconnected", title: "Not connected", error: "", address: "10.8.0.1/32",
    calls: ["connect_vpn", "disconnect_vpn"], told: 1,
  },
  {
    name: "a voice disconnect before the service has answered the connect",
    given: { connected: false },
    events: ["press powerBtn", "voice disconnect", "answer 1", "wait 1200"],
    status: "disconnected", title: "Not connected", error: "", address: null,
    calls: ["disconnect_vpn", "vpn_status"], told: 1,
  },
  {
    name: "sign-out before the service has answered the connect",
    given: { connected: false },
    events: ["press powerBtn", "sign-out", "answer 1", "wait 1200"],
    status: "disconnected", title: null, error: "", address: null,
    calls: [], told: 0,
  },
  {
    name: "sign-out before the service has answered, then the next sign-in",
    given: { connected: false },
    events: ["press powerBtn", "sign-out", "answer 1", "wait 1200", "sign-in"],
    status: "disconnected", title: "Not connected", error: "", address: null,
    calls: ["vpn_status"], told: 0,
  },
  {
    name: "sign-out while connect_vpn is under way, then the next sign-in",
    given: { connected: false },
    events: ["hold connect_vpn", "press powerBtn", "answer 1", "sign-out", "release", "wait 1200", "sign-in"],
    status: "connected", title: "Protected", error: "", address: null,
    calls: ["connect_vpn", "vpn_status"], told: 0,
  },
  {
    name: "sign-in while connect_vpn is still under way",
    given: { connected: false },
    events: ["hold connect_vpn", "press powerBtn", "answer 1", "sign-out", "sign-in", "release", "wait 1200"],
    status: "connected", title: "Protected", error: "", address: null,
    calls: ["connect_vpn", "vpn_status"], told: 0,
  },
  {
    name: "two connects, the later refused first, the earlier answered after",
    given: { connected: false },
    events: ["press powerBtn", "voice connect", "refuse 2", "answer 1", "wait 1200"],
    status: "error", title: "Error", error: noCapacity, address: null,
    calls: ["vpn_status"], told: 0,
  },
  {
    name: "two connects, the later refused while the earlier's connect_vpn is under way",
    given: { connected: false },
    events: ["hold connect_vpn", "press powerBtn", "answer 1", "voice connect", "refuse 2", "release", "wait 1200"],
    status: "connected", title: "Protected", error: noCapacity, address: "10.8.0.1/32",
    calls: ["connect_vpn", "vpn_status"], told: 0,
  },
  {
    name: "two connects, the later answered last",
    given: { connected: false },
    events: ["press powerBtn", "voice connect", "answer 2", "answer 1", "wait 1200"],
    status: "connected", title: "Protected", error: "", address: "10.8.0.2/32",
    calls: ["connect_vpn"], told: 0,
  },
  {
    name: "Disconnect pressed twice during a slow removal, the second removal finding no tunnel",
    given: { connected: true },
    events: ["hold disconnect_vpn", "press toggleBtn", "press toggleBtn", "release"],
    status: "disconnected", title: "Not connected", error: "", address: null,
    calls: ["disconnect_vpn", "disconnect_vpn", "vpn_status"], told: 1,
  },
  {
    name: "a tunnel removed outside just before Disconnect",
    given: { connected: true },
    events: ["removed-outside", "press toggleBtn"],
    status: "disconnected", title: "Not connected", error: "", address: null,
    calls: ["disconnect_vpn", "vpn_status"], told: 1,
  },
  {
    name: "a removal that the tool refuses",
    given: { connected: true },
    events: ["tool-refuses disconnect_vpn", "press toggleBtn"],
    status: "connected", title: "Protected", error: toolExitedText, address: null,
    calls: ["disconnect_vpn", "vpn_status"], told: 0,
  },
  {
    name: "an install that the tool refuses",
    given: { connected: false },
    events: ["tool-refuses connect_vpn", "press powerBtn", "answer 1"],
    status: "error", title: "Error", error: toolExitedText, address: "10.8.0.1/32",
    calls: ["connect_vpn", "vpn_status"], told: 0,
  },
  {
    name: "a voice connect while connected, refused by the service",
    given: { connected: true },
    events: ["voice connect", "refuse 1"],
    status: "connected", title: "Protected", error: noCapacity, address: null,
    calls: ["vpn_status"], told: 0,
  },
  {
    name: "sign-out while connected, then the next sign-in",
    given: { connected: true },
    events: ["sign-out", "sign-in"],
    status: "connected", title: "Protected", error: "", address: null,
    calls: ["vpn_status"], told: 0,
  },
  {
    name: "sign-out while connected, the next sign-in, then the power button",
    given: { connected: true },
    events: ["sign-out", "sign-in", "press powerBtn"],
    status: "disconnected", title: "Not connected", error: "", address: null,
    calls: ["vpn_status", "disconnect_vpn"], told: 1,
  },
];

let clock;

beforeEach(() => {
  freshPage();
  FakeRecognition.instances = [];
  clock = useFakeClock();
});

afterEach(() => clock.restore());

for (const row of rows) {
  test(row.name, async () => {
    const scene = new Scene();
    scene.given(row.given);
    for (const event of row.events) await scene.step(event);

    const shown = view();
    assert.equal(state.status, row.status, "status");
    assert.equal(row.title === null ? shown.isSignIn : shown.title === row.title, true, `title: ${shown.title}`);
    assert.equal(shown.error, row.error, "error line");
    assert.equal(state.lastConfig?.address ?? null, row.address, "tunnel line");
    assert.deepEqual(bridge.commands(), row.calls, "native calls");
    assert.equal(service.requestsTo("/vpn/disconnect").length, row.told, "/vpn/disconnect requests");
    // The page ends with the status that the last tunnel command left the system in.
    assert.equal(state.status === "connected", scene.system.installed, "the page agrees with the system");
    if (row.error !== "") {
      assert.deepEqual(scrolledIntoView.at(-1), { element: shown.root.querySelector(".err"), options: { block: "nearest" } });
    }
  });
}
