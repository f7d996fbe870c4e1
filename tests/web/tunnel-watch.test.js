// The tunnel's status while the dashboard shows it up inside the shell: read again at a steady
// interval and when the window comes back, never in the way of a connect or disconnect.
import assert from "node:assert/strict";
import { afterEach, beforeEach, describe, mock, test } from "node:test";
import { FakeTunnelSystem, installPage, reply, settle, useFakeClock, view } from "./support/page.js";

installPage({ insideShell: true });
const { onStateChange, state, stateChanged, AppState } = await import("../../web/src/state.js");
const { drawStateChange } = await import("../../web/src/views.js");
const { followTunnel, tunnelCheckIntervalMs, watchWindowForTunnel } = await import("../../web/src/tunnel-watch.js");
const { setBridgeModuleLoader } = await import("../../web/src/native.js");
const { FakeBridge, FakeService } = await import("./support/page.js");
const { stoppedOutsideText } = await import("../../web/src/flows.js");

// As the application script's entry wires the page.
onStateChange((change) => {
  drawStateChange(change);
  followTunnel();
});
watchWindowForTunnel();

const bridge = new FakeBridge();
setBridgeModuleLoader(bridge.loader());
const service = new FakeService();
const interval = tunnelCheckIntervalMs;

let clock;
let system;
let hidden;

Object.defineProperty(document, "hidden", { get: () => hidden });

// Signed in on the dashboard with the tunnel running, as a connect or start-up leaves it.
function connectedDashboard() {
  system.installed = true;
  Object.assign(state, { user: { email: "ada@example.com" }, status: "connected" });
  stateChanged();
}

async function tick(milliseconds) {
  mock.timers.tick(milliseconds);
  await settle();
}

// Whole intervals, one at a time: each reading's answer arms the next.
async function intervals(count) {
  for (let done = 0; done < count; done += 1) await tick(interval);
}

const readings = () => bridge.commands().filter((command) => command === "vpn_status").length;

beforeEach(() => {
  Object.assign(state, new AppState());
  state.status = "disconnected";
  stateChanged();
  bridge.reset();
  service.reset();
  service.on("POST", "/vpn/disconnect", reply({}));
  system = new FakeTunnelSystem(bridge);
  hidden = false;
  clock = useFakeClock();
});

afterEach(() => {
  // Leaves no timer behind for the next test.
  Object.assign(state, new AppState());
  stateChanged();
  clock.restore();
});

test("while the tunnel runs it is read once per interval, and nothing changes", async () => {
  connectedDashboard();
  await tick(interval - 1);
  assert.equal(readings(), 0);
  await tick(1);
  assert.equal(readings(), 1);
  await intervals(3);
  assert.equal(readings(), 4);
  assert.equal(view().title, "Protected");
  assert.equal(view().error, "");
});

test("a tunnel removed behind the page's back shows as not connected at the next reading, and the readings stop", async () => {
  connectedDashboard();
  await tick(interval);
  system.installed = false;
  await tick(interval);
  assert.equal(state.status, "disconnected");
  assert.equal(view().title, "Not connected");
  assert.equal(view().error, stoppedOutsideText);
  await intervals(4);
  assert.equal(readings(), 2);
});

describe("answers that keep the status, and the one that changes it", () => {
  const answers = [
    { name: "a failed query", answer: () => Promise.reject("sc exited with status 1"), title: "Protected", error: "" },
    { name: "the answer connected", answer: () => "connected", title: "Protected", error: "" },
    { name: "an unknown word", answer: () => "starting", title: "Not connected", error: stoppedOutsideText },
  ];
  for (const { name, answer, title, error } of answers) {
    test(name, async () => {
      connectedDashboard();
      bridge.on("vpn_status", answer);
      await tick(interval);
      assert.equal(view().title, title);
      assert.equal(view().error, error);
      // The page goes on reading while it still shows the tunnel up.
      await tick(interval);
      assert.equal(readings(), title === "Protected" ? 2 : 1);
    });
  }
});

describe("no reading where the page does not show the tunnel up", () => {
  const states = [
    { name: "signed out, the tunnel running", user: null, status: "connected" },
    { name: "disconnected", user: { email: "ada@example.com" }, status: "disconnected" },
    { name: "after an error", user: { email: "ada@example.com" }, status: "error" },
  ];
  for (const { name, user, status } of states) {
    test(name, async () => {
      system.installed = status === "connected";
      Object.assign(state, { user, status });
      stateChanged();
      window.dispatchEvent(new window.Event("focus"));
      await intervals(3);
      assert.equal(readings(), 0);
    });
  }

  test("after sign-out from the connected dashboard", async () => {
    connectedDashboard();
    document.getElementById("logout").click();
    await intervals(3);
    assert.equal(readings(), 0);
    assert.ok(view().isSignIn);
  });
});

describe("the window coming back", () => {
  test("focus reads at once and the interval starts again from that reading", async () => {
    connectedDashboard();
    await tick(interval - 1000);
    window.dispatchEvent(new window.Event("focus"));
    await settle();
    assert.equal(readings(), 1);
    await tick(interval - 1);
    assert.equal(readings(), 1);
    await tick(1);
    assert.equal(readings(), 2);
  });

  test("no readings while the page is hidden; becoming visible reads at once", async () => {
    connectedDashboard();
    hidden = true;
    document.dispatchEvent(new window.Event("visibilitychange"));
    await intervals(3);
    assert.equal(readings(), 0);
    hidden = false;
    document.dispatchEvent(new window.Event("visibilitychange"));
    await settle();
    assert.equal(readings(), 1);
    await intervals(1);
    assert.equal(readings(), 2);
  });

  test("no second reading while one is under way", async () => {
    connectedDashboard();
    const gate = system.hold("vpn_status");
    window.dispatchEvent(new window.Event("focus"));
    await intervals(2);
    window.dispatchEvent(new window.Event("focus"));
    await settle();
    assert.equal(readings(), 1);
    gate.resolve();
    await settle();
    await tick(interval);
    assert.equal(readings(), 2);
  });
});

describe("a reading gives way to the user's flows", () => {
  test("no reading starts while a disconnect is under way", async () => {
    connectedDashboard();
    const gate = system.hold("disconnect_vpn");
    document.getElementById("toggleBtn").click();
    await intervals(2);
    assert.deepEqual(bridge.commands(), ["disconnect_vpn"]);
    gate.resolve();
    await settle();
    assert.equal(view().title, "Not connected");
    assert.equal(view().error, "");
  });

  test("a disconnect pressed while a reading is under way decides; the reading's answer is dropped", async () => {
    connectedDashboard();
    const gate = system.hold("vpn_status");
    window.dispatchEvent(new window.Event("focus"));
    await settle();
    document.getElementById("toggleBtn").click();
    await settle();
    // The tunnel goes while the reading waits: its answer would say it stopped outside Veltaro.
    // The removal then finds no tunnel, and the disconnect asks the system itself.
    system.installed = false;
    gate.resolve();
    await settle();
    assert.deepEqual(bridge.commands(), ["vpn_status", "disconnect_vpn", "vpn_status"]);
    assert.equal(view().title, "Not connected");
    assert.equal(view().error, "");
  });

  test("sign-out while a reading is under way: the sign-in view, no message", async () => {
    connectedDashboard();
    const gate = system.hold("vpn_status");
    window.dispatchEvent(new window.Event("focus"));
    await settle();
    document.getElementById("logout").click();
    system.installed = false;
    gate.resolve();
    await settle();
    assert.ok(view().isSignIn);
    assert.equal(view().error, "");
  });
});
