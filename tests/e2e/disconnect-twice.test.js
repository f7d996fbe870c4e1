// Disconnect pressed again while the WireGuard tool is still removing the tunnel: the second
// removal finds no tunnel and fails, and the page ends as after one disconnect, without an error.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openSession, screenshotPath } from "./support/session.js";
import { installedTunnels, slowTool, toolCalls, toolsRunning } from "./support/stand-ins.js";
import { closeAndExpectCleanEnd, createAccountAndConnect, waitForHero } from "./support/steps.js";
import { waitFor } from "./support/wait.js";

const removalSeconds = 4;

test("Disconnect pressed twice during a slow removal ends Not connected, with no error and one disconnect", async (t) => {
  const { folders, service, launch } = await openSession(t);
  const toolsFirst = slowTool(folders.root, "wireguard.exe", removalSeconds, {
    firstArgument: "/uninstalltunnelservice",
  });
  const app = await launch({ toolsFirst });
  await createAccountAndConnect(app);
  await waitForHero(app, "Protected");
  const callsBefore = toolCalls(folders.records).length;

  await app.person.click("#toggleBtn");
  await waitFor("the removal to run", () => toolsRunning(app, "wireguard.exe") > 0);
  // The dashboard does not change while the removal runs: the button still reads Disconnect.
  assert.equal(await app.page.toggleButton(), "Disconnect");
  await app.person.click("#toggleBtn");
  assert.deepEqual(installedTunnels(folders.records), ["veltaro"], "the first removal ended before the second press");

  await waitForHero(app, "Not connected", { timeoutMs: 2 * removalSeconds * 1000 + 20_000 });
  assert.equal(await app.page.errorLine(), "");
  assert.equal(await app.page.toggleButton(), "Connect");
  // After the failed second removal the page asked the system. (A status reading of the
  // connected page may have come just before the first press.)
  const calls = toolCalls(folders.records).slice(callsBefore);
  assert.deepEqual(calls.slice(-3), [
    ["wireguard.exe", "/uninstalltunnelservice", "veltaro"],
    ["wireguard.exe", "/uninstalltunnelservice", "veltaro"],
    ["sc", "query", "WireGuardTunnel$veltaro"],
  ]);
  assert.ok(calls.length <= 4, `tool calls: ${JSON.stringify(calls)}`);
  assert.deepEqual(installedTunnels(folders.records), []);
  const told = service.requests.filter(({ method, path }) => method === "POST" && path === "/vpn/disconnect");
  assert.equal(told.length, 1);
  await app.person.screenshot(screenshotPath("disconnect-twice"));

  await closeAndExpectCleanEnd(app);
});
