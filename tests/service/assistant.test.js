import assert from "node:assert/strict";
import { test } from "node:test";
import { call, signedInToken, useService } from "./support.js";

const service = useService();
let token = null;
const session = async () => (token ??= await signedInToken(service.url));

const connected = {
  vpn_connected: true,
  dns_protection: true,
  tracker_blocking: true,
  kill_switch: true,
};
const disconnected = {
  vpn_connected: false,
  dns_protection: false,
  tracker_blocking: true,
  kill_switch: true,
};

const ask = async (message, privacyState = disconnected) =>
  call(service.url, "POST", "/ai/assistant", {
    token: await session(),
    body: { message, privacyState },
  });

test("spoken commands map to the page's actions", async () => {
  const cases = [
    ["connect to the fastest server", "connect"],
    ["Connect me", "connect"],
    ["disconnect", "disconnect"],
    ["please disconnect now", "disconnect"],
    ["enable stealth", "enable_stealth"],
    ["I'm behind the Great Firewall", "enable_stealth"],
    ["turn on the kill switch", "apply_settings"],
    ["turn off the kill switch", "apply_settings"],
    ["what's the weather", undefined],
    ["turn off stealth", undefined],
  ];
  for (const [message, action] of cases) {
    const { status, body } = await ask(message);
    assert.equal(status, 200, message);
    assert.equal(body.action, action, message);
    assert.equal(typeof body.reply, "string", message);
    assert.notEqual(body.reply, "", message);
  }
});

test("the kill-switch command carries the setting it asks for", async () => {
  assert.deepEqual((await ask("turn on the kill switch")).body.settings, { killSwitch: true });
  assert.deepEqual((await ask("disable kill-switch")).body.settings, { killSwitch: false });
  assert.equal((await ask("connect")).body.settings, undefined);
});

test("the reply follows the privacy state the page sends", async () => {
  for (const message of ["am I protected?", "connect"]) {
    const whenConnected = await ask(message, connected);
    const whenDisconnected = await ask(message, disconnected);
    assert.notEqual(whenConnected.body.reply, whenDisconnected.body.reply, message);
  }
  const killSwitchOff = await ask("status", { ...connected, kill_switch: false });
  assert.notEqual(killSwitchOff.body.reply, (await ask("status", connected)).body.reply);
  // Without a privacy state the assistant takes the tunnel as down.
  const bare = await call(service.url, "POST", "/ai/assistant", {
    token: await session(),
    body: { message: "status" },
  });
  assert.equal(bare.status, 200);
  assert.equal(bare.body.reply, (await ask("status", disconnected)).body.reply);
});

test("a request without a message text or with a bad privacy state is a 400", async () => {
  for (const body of [
    {},
    { message: 42 },
    { message: "connect", privacyState: "on" },
    { message: "x", privacyState: null },
  ]) {
    const reply = await call(service.url, "POST", "/ai/assistant", {
      token: await session(),
      body,
    });
    assert.equal(reply.status, 400, JSON.stringify(body));
    assert.ok(reply.body.error);
  }
});
