// Plays the page for the bridge tests: runs the shell's initialisation script and the bridge
// module against recording message channels, one of each engine's kind.
//   node page_harness.mjs post INIT CALLS            prints each posted message, one JSON line each:
//                                                    {channel: "webkit" or "webview", text}
//   node page_harness.mjs settle INIT CALLS SCRIPTS  makes the same calls, evaluates the answer
//                                                    scripts, prints how each call settled
// CALLS is a JSON list of {cmd, args} or {cmd, bytes: [numbers]}.
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";
import path from "node:path";
import vm from "node:vm";

const [mode, initPath, callsPath, scriptsPath] = process.argv.slice(2);
const posted = [];
const record = (channel) => (text) => posted.push({ channel, text });
globalThis.window = globalThis;
globalThis.webkit = { messageHandlers: { shellInvoke: { postMessage: record("webkit") } } };
globalThis.chrome = { webview: { postMessage: record("webview") } };
vm.runInThisContext(readFileSync(initPath, "utf8"));

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.join(here, "..", "..", "..", "..", "..");
const core = pathToFileURL(path.join(root, "shell", "page", "core.js"));
const { invoke } = await import(core.href);

const calls = JSON.parse(readFileSync(callsPath, "utf8"));
const outcomes = calls.map((call) =>
  invoke(call.cmd, call.bytes ? new Uint8Array(call.bytes) : call.args).then(
    (value) => ({ ok: true, value }),
    (value) => ({ ok: false, value }),
  ),
);

function describe(outcome) {
  if (outcome.value instanceof ArrayBuffer) {
    return { ok: outcome.ok, bytes: Array.from(new Uint8Array(outcome.value)) };
  }
  return outcome;
}

if (mode === "post") {
  for (const message of posted) console.log(JSON.stringify(message));
} else {
  for (const script of JSON.parse(readFileSync(scriptsPath, "utf8"))) vm.runInThisContext(script);
  let timer;
  const settled = await Promise.race([
    Promise.all(outcomes),
    new Promise((resolve) => {
      timer = setTimeout(() => resolve("some call was never settled"), 2000);
    }),
  ]);
  clearTimeout(timer);
  console.log(JSON.stringify(Array.isArray(settled) ? settled.map(describe) : settled));
}
