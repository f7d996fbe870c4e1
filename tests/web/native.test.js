import assert from "node:assert/strict";
import { beforeEach, test } from "node:test";

const { insideShell, invokeNative, setBridgeModuleLoader, tunnelName } = await import(
  "../../web/src/native.js"
);

let loads;
let calls;

function bridgeModule(invoke) {
  return async () => {
    loads += 1;
    return { invoke: (command, args) => (calls.push({ command, args }), invoke(command, args)) };
  };
}

beforeEach(() => {
  loads = 0;
  calls = [];
});

test("without a window object the page is not inside the shell", () => {
  assert.equal(insideShell, false);
  assert.equal(tunnelName, "veltaro");
});

// Each case loads its own copy of the module, which reads the window as it loads.
let copies = 0;
async function loadWithWindow(window) {
  globalThis.window = window;
  try {
    copies += 1;
    return await import(`../../web/src/native.js?copy=${copies}`);
  } finally {
    delete globalThis.window;
  }
}

test("the page is inside the shell when its window carries the shell's internals", async () => {
  const cases = [
    [{}, false],
    [{ __shellInternals: null }, false],
    [{ __shellInternals: {} }, true],
    [null, false],
  ];
  for (const [window, expected] of cases) {
    const module = await loadWithWindow(window);
    assert.equal(module.insideShell, expected, JSON.stringify(window));
  }
});

test("internals defined after the script has loaded do not count", async () => {
  const window = {};
  const module = await loadWithWindow(window);
  window.__shellInternals = {};
  assert.equal(module.insideShell, false);
});

test("the bridge module is loaded on the first call only, also for calls made together", async () => {
  setBridgeModuleLoader(bridgeModule(async (command) => (command === "vpn_status" ? "connected" : null)));
  assert.equal(loads, 0);
  const answers = await Promise.all([
    invokeNative("vpn_status", { name: "veltaro" }),
    invokeNative("disconnect_vpn", { name: "veltaro" }),
  ]);
  await invokeNative("vpn_status", { name: "veltaro" });
  assert.equal(loads, 1);
  assert.deepEqual(answers, ["connected", null]);
  assert.deepEqual(calls[0], { command: "vpn_status", args: { name: "veltaro" } });
});

test("a command's error text reaches the caller unchanged", async () => {
  setBridgeModuleLoader(bridgeModule(() => Promise.reject("wireguard.exe: access denied")));
  await assert.rejects(invokeNative("connect_vpn", { config: "c", name: "veltaro" }), (failure) => {
    assert.equal(failure, "wireguard.exe: access denied");
    return true;
  });
});

test("a module that cannot be loaded fails the call, and the next call tries again", async () => {
  const loadFailure = new TypeError("Failed to fetch dynamically imported module");
  let attempts = 0;
  setBridgeModuleLoader(async () => {
    attempts += 1;
    if (attempts === 1) throw loadFailure;
    return { invoke: async () => "connected" };
  });
  await assert.rejects(invokeNative("vpn_status", { name: "veltaro" }), (failure) => failure === loadFailure);
  assert.equal(await invokeNative("vpn_status", { name: "veltaro" }), "connected");
  assert.equal(attempts, 2);
});
