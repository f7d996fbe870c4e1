// The flows in an ordinary browser: no native command is ever called.
import assert from "node:assert/strict";
import { afterEach, beforeEach, test } from "node:test";
import { expectConnectedAfter, loadPage, reply, useFakeClock, view } from "./support/page.js";

const { state, service, bridge, freshPage } = await loadPage({ insideShell: false });
const flows = await import("../../web/src/flows.js");

const issued = { config: "[Interface]\n", address: "10.8.0.2/32", client: "amneziawg", note: "No live endpoint" };

let clock;

beforeEach(() => {
  freshPage();
  clock = useFakeClock();
});

afterEach(() => clock.restore());

test("startApp draws the sign-in view at once and asks no status", async () => {
  const started = flows.startApp();
  assert.ok(view().isSignIn);
  await started;
  assert.equal(bridge.loads, 0);
});

test("a connect reaches connected after 1200 ms without a native call; a disconnect only tells the service", async () => {
  state.user = { email: "ada@example.com" };
  service.on("POST", "/vpn/connect", reply(issued));
  service.on("POST", "/vpn/disconnect", reply({}));

  await expectConnectedAfter(flows.connectTunnel(), 1200);
  assert.ok(view().root.querySelector(".hero .tagline.clear"));
  assert.ok(view().root.querySelector(".hero p.note"));

  await flows.disconnectTunnel();
  assert.equal(state.status, "disconnected");
  assert.equal(service.requestsTo("/vpn/disconnect").length, 1);
  assert.equal(view().title, "Config ready");
  assert.ok(view().root.querySelector(".hero p.note"));
  assert.equal(bridge.loads, 0);
  assert.deepEqual(bridge.calls, []);
});
