// What the program must refuse from inside its window: a message with a NUL and a tail after a
// valid call, and every way to a page of another origin, to which the initialisation script
// would give the invoke key as it gives it to every top-level document.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { createServer } from "node:http";
import { test } from "node:test";
import { settleInPage } from "./support/page.js";
import { pageUrl, tunnelConfigPath } from "./support/program.js";
import { openSession } from "./support/session.js";
import { toolCalls } from "./support/stand-ins.js";
import { closeAndExpectCleanEnd } from "./support/steps.js";
import { sleep, waitFor } from "./support/wait.js";

const connectArguments = `{ config: "[Interface]\\n", name: "veltaro" }`;

// A page of the test's own on a loopback port: another origin than the program's page. Every
// request it gets is recorded.
async function serveOtherOrigin(t) {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(`${request.method} ${request.url}`);
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    response.end("<!doctype html><title>Elsewhere</title><p>Another origin</p>");
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return { origin: `http://127.0.0.1:${server.address().port}`, requests };
}

const statusCall = `__shellInternals.send("vpn_status", { args: { name: "veltaro" } })`;
const connectCall = `__shellInternals.send("connect_vpn", { args: ${connectArguments} })`;

// Nothing of a connect happened: no configuration written, and the tools saw only `calls`.
function assertNoConnect(folders, calls) {
  assert.deepEqual(toolCalls(folders.records), calls);
  assert.ok(!existsSync(tunnelConfigPath(folders)), "a configuration was written");
}

test("a valid call followed by a NUL and a tail is refused", async (t) => {
  const { folders, launch } = await openSession(t);
  const app = await launch();
  await app.waitForView("sign-in");
  // The sign-in view comes at once; the status query at start follows.
  await waitFor("the status query at start", () => toolCalls(folders.records).length === 1);
  const before = toolCalls(folders.records);

  await app.inspector.evaluate(
    `window.webkit.messageHandlers.shellInvoke.postMessage(JSON.stringify({
       id: 900001, key: __shellInternals.invokeKey, cmd: "connect_vpn", args: ${connectArguments},
     }) + "\\u0000tail")`,
  );
  // Calls run in the order they came: once a later call is answered, the forged one would have
  // run too.
  assert.deepEqual(await settleInPage(app.inspector, statusCall), { value: "disconnected" });
  assertNoConnect(folders, [...before, ["sc", "query", "WireGuardTunnel$veltaro"]]);

  await closeAndExpectCleanEnd(app);
});

// The ways a page could take the webview to another origin; none may send a request.
const waysOut = [
  {
    name: "a form posted to a loopback address",
    leave: (origin) =>
      `(() => {
         const form = document.createElement("form");
         form.method = "post";
         form.action = ${JSON.stringify(`${origin}/steal`)};
         const field = document.createElement("input");
         field.name = "key";
         field.value = __shellInternals.invokeKey;
         form.append(field);
         document.body.append(form);
         form.submit();
         return true;
       })()`,
  },
  {
    name: "the location set to a loopback address",
    leave: (origin) => `(location.href = ${JSON.stringify(`${origin}/elsewhere.html`)}, true)`,
  },
];

test("a page of another origin is never shown, so it never gets the invoke key", async (t) => {
  const { origin, requests } = await serveOtherOrigin(t);
  const { folders, launch } = await openSession(t);
  const app = await launch();
  await app.waitForView("sign-in");
  // The sign-in view comes at once; the status query at start follows.
  await waitFor("the status query at start", () => toolCalls(folders.records).length === 1);
  const before = toolCalls(folders.records);
  const marker = await app.inspector.evaluate("(window.__sameDocument = true)");

  for (const { name, leave } of waysOut) {
    await app.inspector.evaluate(leave(origin));
    // A loopback request comes within milliseconds; give it far longer than that.
    await sleep(2000);
    assert.deepEqual(requests, [], `${name}: the other origin was asked`);
    assert.deepEqual(
      await app.inspector.evaluate("[location.href, window.__sameDocument]"),
      [pageUrl, marker],
      `${name}: the webview left its page`,
    );
  }
  await app.waitForView("sign-in");
  assert.deepEqual(await settleInPage(app.inspector, statusCall), { value: "disconnected" });
  assertNoConnect(folders, [...before, ["sc", "query", "WireGuardTunnel$veltaro"]]);

  await closeAndExpectCleanEnd(app);
});
