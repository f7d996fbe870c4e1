import assert from "node:assert/strict";
import { test } from "node:test";
import { Worker } from "node:worker_threads";
import { answerAssistant } from "../../dev/service/assistant.js";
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

test("asking to turn stealth off is told apart from asking for stealth", () => {
  const refused = "I can't turn stealth mode off by voice — use the Stealth mode switch.";
  const cases = [
    ["turn off stealth", refused],
    ["stealth off please", refused],
    ["disable stealth mode", refused],
    ["connect without stealth", refused],
    ["Stealth OFF", refused],
    ["stealth, then off again", refused],
    ["enable stealth", "enable_stealth"],
    ["stealth offline", "enable_stealth"],
    ["offstealth", "enable_stealth"],
    ["turn off\nstealth", refused],
    ["off off off", undefined],
  ];
  for (const [message, expected] of cases) {
    const answer = answerAssistant(message, {});
    if (expected === refused) {
      assert.equal(answer.reply, refused, JSON.stringify(message));
      assert.equal(answer.action, undefined, JSON.stringify(message));
    } else {
      assert.equal(answer.action, expected, JSON.stringify(message));
    }
  }
});

// Run in a worker, so that a match that never ends can be stopped at the deadline.
function answerInWorker(message, deadlineMs) {
  const module = new URL("../../dev/service/assistant.js", import.meta.url).href;
  const worker = new Worker(
    `const { parentPort, workerData } = require("node:worker_threads");
     import(${JSON.stringify(module)}).then(({ answerAssistant }) =>
       parentPort.postMessage(answerAssistant(workerData, {})));`,
    { eval: true, workerData: message },
  );
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      worker.terminate();
      reject(new Error(`no answer within ${deadlineMs} ms`));
    }, deadlineMs);
    worker.once("message", (answer) => {
      clearTimeout(timer);
      worker.terminate();
      resolve(answer);
    });
    worker.once("error", (error) => {
      clearTimeout(timer);
      reject(error);
    });
  });
}

// A message made to make a backtracking match rescan itself: a matcher of linear cost answers
// at once, a quadratic one would take hours over a mebibyte. The deadline only tells the two
// apart; it is no speed target.
test("a long message of repeated words is answered, not matched for ever", async () => {
  const mebibyte = 1024 * 1024;
  for (const word of ["off ", "without ", "stealth off "]) {
    const message = word.repeat(Math.ceil(mebibyte / word.length));
    const answer = await answerInWorker(message, 20_000);
    assert.equal(typeof answer.reply, "string", word);
  }
});
