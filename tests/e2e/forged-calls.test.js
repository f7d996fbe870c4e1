// Calls that the program must refuse, made from inside its window: a message with a NUL and a
// tail after a valid call, and the calls of a page of another origin, which the initialisation
// script gives the invoke key as it gives it to every top-level document.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { createServer } from "node:http";
import { test } from "node:test";
import { settleInPage } from "./support/page.js";
import { tunnelConfigPath } from "./support/program.js";
import { openSession } from "./support/session.js";
import { toolCalls } from "./support/stand-ins.js";
import { closeAndExpectCleanEnd } from "./support/steps.js";
import { waitFor } from "./support/wait.js";

const connectArguments = `{ config: "[Interface]\\n", name: "veltaro" }`;

// A page of the test's own on a loopback port: another origin than the program's page.
async function serveOtherOrigin(t) {
  const server = createServer((request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    response.end("<!doctype html><title>Elsewhere</title><p>Another origin</p>");
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  t.after(() => new Promise((resolve) => server.close(resolve)));
  return `http://127.0.0.1:${server.address().port}`;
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

test("a page of another origin gets the invoke key, and its calls are refused", async (t) => {
  const origin = await serveOtherOrigin(t);
  const { folders, launch } = await openSession(t);
  const app = await launch();
  await app.waitForView("sign-in");
  // The sign-in view comes at once; the status query at start follows.
  await waitFor("the status query at start", () => toolCalls(folders.records).length === 1);
  const before = toolCalls(folders.records);

  await app.inspector.evaluate(`location.href = ${JSON.stringify(`${origin}/elsewhere.html`)}`);
  await waitFor(`the webview to show ${origin}`, async () => {
    const shown = await app.inspector.evaluate("[location.origin, document.readyState]");
    return shown[0] === origin && shown[1] === "complete";
  });
  assert.equal(
    await app.inspector.evaluate("typeof window.__shellInternals?.invokeKey"),
    "string",
    "the initialisation script reached the other origin",
  );

  assert.deepEqual(await settleInPage(app.inspector, connectCall), {
    error: "Command connect_vpn not allowed by ACL",
  });
  assert.deepEqual(await settleInPage(app.inspector, statusCall), {
    error: "Command vpn_status not allowed by ACL",
  });
  assertNoConnect(folders, before);

  await closeAndExpectCleanEnd(app);
});
