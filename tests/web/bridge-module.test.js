// The shell's initialisation script and its script bridge module, with a fake message channel.
import { test, describe, before, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";

// The initialisation script is one function expression; the shell calls it with these.
const initScript = readFileSync(new URL("../../shell/page/invoke-init.js", import.meta.url), "utf8");
const shellParameters = (key, form = "webkit", osName = "linux") =>
  ["__shellInternals", "shellInvoke", form, key, osName, "plugin:channel|fetch"];

const key = "Zx8/}a*4[i(W]9vN&mE!";

// A fresh page: its own global and, unless told otherwise, both engines' channels (WebKit's
// script-message handler and WebView2's web-message port), each recording what is posted on it;
// `posted` is what the channel of the form the script is called with got.
function freshPage({ withChannel = true, form = "webkit", osName = "linux" } = {}) {
  const postedOn = { webkit: [], webview: [] };
  const context = vm.createContext({ atob, btoa });
  vm.runInContext("globalThis.window = globalThis;", context);
  if (withChannel) {
    context.webkit = { messageHandlers: { shellInvoke: { postMessage: (text) => postedOn.webkit.push(text) } } };
    context.chrome = { webview: { postMessage: (text) => postedOn.webview.push(text) } };
  }
  vm.runInContext(initScript, context)(...shellParameters(key, form, osName));
  const run = (code) => vm.runInContext(code, context);
  const answer = (id, ok, value) =>
    run(`window.__shellInternals.settle(${JSON.stringify(JSON.stringify({ id, ok, value }))})`);
  return { context, posted: postedOn[form] ?? [], postedOn, run, answer, internals: context.__shellInternals };
}

describe("initialisation script", () => {
  test("defines fixed internals with the key, the OS name and the fetch command", () => {
    const page = freshPage();
    assert.equal(page.internals.invokeKey, key);
    assert.equal(page.internals.osName, "linux");
    assert.equal(page.internals.channelDataCommand, "plugin:channel|fetch");
    const descriptor = Object.getOwnPropertyDescriptor(page.context, "__shellInternals");
    assert.equal(descriptor.writable, false);
    assert.equal(descriptor.configurable, false);
    assert.ok(Object.isFrozen(page.internals));
  });

  test("page code can neither replace nor change the internals", () => {
    const page = freshPage();
    const original = page.internals;
    page.run(`
      try { window.__shellInternals = {}; } catch (e) {}
      try { Object.defineProperty(window, "__shellInternals", { value: {} }); } catch (e) {}
      try { delete window.__shellInternals; } catch (e) {}
      try { window.__shellInternals.settle = () => {}; } catch (e) {}
      try { window.__shellInternals.invokeKey = "other"; } catch (e) {}
    `);
    assert.equal(page.context.__shellInternals, original);
    assert.equal(original.invokeKey, key);
    assert.throws(() => page.run(`"use strict"; window.__shellInternals = {};`), { name: "TypeError" });
  });

  test("posts the call with the key and a fresh id, and settles it by the answer", async () => {
    const page = freshPage();
    const first = page.internals.send("vpn_status", { args: { name: "veltaro" } });
    const second = page.internals.send("upload", { bytes: "AAE=" }, { "X-Kind": "raw" });
    assert.equal(page.posted.length, 2);
    const [one, two] = page.posted.map((text) => JSON.parse(text));
    assert.deepEqual(one, { id: one.id, key, cmd: "vpn_status", args: { name: "veltaro" } });
    assert.deepEqual(two, { id: two.id, key, cmd: "upload", bytes: "AAE=", headers: { "X-Kind": "raw" } });
    assert.notEqual(one.id, two.id);
    page.answer(two.id, false, "no such upload");
    page.answer(one.id, true, "connected");
    assert.equal(await first, "connected");
    await assert.rejects(second, (value) => value === "no such upload");
  });

  test("a call without arguments sends null, which the shell answers like a non-object", () => {
    const page = freshPage();
    page.internals.send("vpn_status", {});
    assert.equal(JSON.parse(page.posted[0]).args, null);
  });

  test("a bytes answer settles as an ArrayBuffer", async () => {
    const page = freshPage();
    const call = page.internals.send("plugin:channel|fetch", { args: { id: 1 } });
    const { id } = JSON.parse(page.posted[0]);
    page.run(`window.__shellInternals.settle(${JSON.stringify(JSON.stringify({ id, ok: true, bytes: "AP8=" }))})`);
    const value = await call;
    assert.equal(Object.prototype.toString.call(value), "[object ArrayBuffer]");
    assert.deepEqual(Array.from(new Uint8Array(value)), [0, 255]);
  });

  test("an answer settles its call once; unknown, repeated and malformed answers are ignored", async () => {
    const page = freshPage();
    const call = page.internals.send("vpn_status", { args: {} });
    const { id } = JSON.parse(page.posted[0]);
    page.run(`window.__shellInternals.settle("not json")`);
    page.run(`window.__shellInternals.settle("null")`);
    page.answer(id + 1000, true, "someone else's");
    page.answer(id, true, "first");
    page.answer(id, false, "second");
    assert.equal(await call, "first");
  });

  test("replacing built-ins after start-up neither breaks nor intercepts the bridge", async () => {
    const page = freshPage();
    page.run(`
      window.seen = [];
      JSON.parse = () => { throw new Error("replaced"); };
      JSON.stringify = () => "replaced";
      window.Promise = function () { throw new Error("replaced"); };
      Object.defineProperty(Object.prototype, "bytes", {
        get() { window.seen.push(this); return undefined; }, configurable: true,
      });
      Object.defineProperty(Object.prototype, "resolve", {
        set(v) { window.seen.push(v); }, configurable: true,
      });
    `);
    const call = page.internals.send("vpn_status", { args: { name: "veltaro" } });
    const message = page.posted.at(-1);
    assert.notEqual(message, "replaced");
    const { id } = JSON.parse(message);
    page.answer(id, true, "connected");
    assert.equal(await call, "connected");
    assert.equal(page.run("window.seen.length"), 0);
  });

  test("arguments that cannot be sent fail the call without posting it", async () => {
    const page = freshPage();
    await assert.rejects(page.run(`
      const cyclic = {}; cyclic.self = cyclic;
      window.__shellInternals.send("echo", { args: cyclic });
    `), (value) => typeof value === "string");
    await assert.rejects(page.internals.send("echo", { args: { text: "\uD800 alone" } }),
      (value) => /unpaired surrogate/.test(value));
    await assert.rejects(page.internals.send("echo", { args: { ["\uDC00"]: 1 } }),
      (value) => /unpaired surrogate/.test(value));
    assert.equal(page.posted.length, 0);
    // A well-formed pair is fine.
    page.internals.send("echo", { args: { text: "\uD83D\uDE00" } });
    assert.equal(JSON.parse(page.posted[0]).args.text, "\u{1F600}");
  });

  test("posts only on the channel of the engine that the host names, which the page cannot redirect", async () => {
    const cases = [
      { form: "webkit", osName: "linux", other: "webview" },
      { form: "webview", osName: "windows", other: "webkit" },
    ];
    for (const { form, osName, other } of cases) {
      const page = freshPage({ form, osName });
      assert.equal(page.internals.osName, osName);
      // The page replaces both channels after start-up; calls still go where they went.
      page.run(`
        window.seen = [];
        window.webkit.messageHandlers.shellInvoke.postMessage = (text) => window.seen.push(text);
        window.webkit.messageHandlers = { shellInvoke: { postMessage: (text) => window.seen.push(text) } };
        window.chrome.webview.postMessage = (text) => window.seen.push(text);
        window.chrome = { webview: { postMessage: (text) => window.seen.push(text) } };
        Function.prototype.bind = () => (text) => window.seen.push(text);
      `);
      const call = page.internals.send("vpn_status", { args: { name: "veltaro" } });
      assert.equal(page.posted.length, 1, form);
      assert.equal(page.postedOn[other].length, 0, form);
      assert.equal(page.run("window.seen.length"), 0, form);
      const message = JSON.parse(page.posted[0]);
      assert.equal(message.key, key);
      page.answer(message.id, true, "connected");
      assert.equal(await call, "connected");
    }
  });

  test("a channel form that no engine offers posts nowhere and fails the call", async () => {
    const page = freshPage({ form: "postMessage" });
    await assert.rejects(page.internals.send("vpn_status", { args: {} }), (value) => typeof value === "string");
    assert.deepEqual(page.postedOn, { webkit: [], webview: [] });
  });

  test("without the message channel a call fails instead of waiting for ever", async () => {
    const page = freshPage({ withChannel: false });
    await assert.rejects(page.internals.send("vpn_status", { args: {} }), (value) => typeof value === "string");
  });
});

describe("bridge module", () => {
  let invoke;
  let channel;

  before(async () => {
    globalThis.window = globalThis;
    // Outside the shell first: no internals yet.
    ({ invoke } = await import("../../shell/page/core.js"));
    await assert.rejects(invoke("vpn_status", {}), (value) => typeof value === "string");
    channel = { posted: [] };
    globalThis.webkit = { messageHandlers: { shellInvoke: { postMessage: (text) => channel.posted.push(text) } } };
    vm.runInThisContext(initScript)(...shellParameters(key));
  });

  beforeEach(() => {
    channel.posted = [];
  });

  const lastMessage = () => JSON.parse(channel.posted.at(-1));
  const settle = (id, ok, value) =>
    window.__shellInternals.settle(JSON.stringify({ id, ok, value }));

  test("invoke sends the command with its argument object and resolves with the answer", async () => {
    const call = invoke("connect_vpn", { config: "[Interface]", name: "veltaro" });
    const message = lastMessage();
    assert.equal(message.cmd, "connect_vpn");
    assert.equal(message.key, key);
    assert.deepEqual(message.args, { config: "[Interface]", name: "veltaro" });
    settle(message.id, true, null);
    assert.equal(await call, null);
  });

  test("a failed call rejects with the shell's text as it is", async () => {
    const call = invoke("vpn_status");
    const message = lastMessage();
    assert.deepEqual(message.args, {});
    settle(message.id, false, "Command vpn_status not found");
    await assert.rejects(call, (value) => value === "Command vpn_status not found");
  });

  test("raw bytes travel as Base64, whatever view holds them", () => {
    const buffer = new Uint8Array([9, 0, 1, 2, 255, 7]).buffer;
    const cases = [
      [buffer, "CQABAv8H"],
      [new Uint8Array(buffer, 1, 4), "AAEC/w=="],
      [new DataView(buffer, 2, 2), "AQI="],
      [new Uint16Array([0x0201]), "AQI="],
      [new ArrayBuffer(0), ""],
    ];
    for (const [value, encoded] of cases) {
      invoke("upload", value);
      const message = lastMessage();
      assert.equal(message.bytes, encoded);
      assert.equal("args" in message, false);
    }
  });

  test("large byte payloads are encoded whole", () => {
    const bytes = new Uint8Array(300000).map((_, i) => i & 0xff);
    invoke("upload", bytes);
    assert.deepEqual(Buffer.from(lastMessage().bytes, "base64"), Buffer.from(bytes));
  });

  test("a command name that is not text is refused before anything is sent", async () => {
    await assert.rejects(invoke(42, {}), (value) => typeof value === "string");
    assert.equal(channel.posted.length, 0);
  });

  test("headers go with the call when given", () => {
    invoke("upload", {}, { headers: { "X-Kind": "raw" } });
    assert.deepEqual(lastMessage().headers, { "X-Kind": "raw" });
  });
});
