// The WireGuard tool refusing the removal leaves the tunnel running: the page keeps showing it
// connected, with the tool's reason in view, and the service is not told of a disconnect.
import assert from "node:assert/strict";
import { test } from "node:test";
import { screenshotPath, openSession } from "./support/session.js";
import { installedTunnels, setToolControl, toolCalls } from "./support/stand-ins.js";
import { closeAndExpectCleanEnd, createAccountAndConnect, waitForHero } from "./support/steps.js";
import { waitFor } from "./support/wait.js";

const refusal = "Tunnel tool exited with status exit code: 1. Run the app with admin/root rights.";

test("a removal that the tool fails with exit code 1 keeps the connected dashboard and shows why", async (t) => {
  const { folders, service, launch } = await openSession(t);
  const app = await launch();
  await createAccountAndConnect(app);
  await waitForHero(app, "Protected");

  setToolControl(folders.records, "uninstall-exit-code", 1);
  const callsBefore = toolCalls(folders.records).length;
  await app.person.click("#toggleBtn");
  // The line is there but empty until the flow ends: wait for its text.
  const errorText = async () => (await app.page.errorLine()) || null;
  assert.equal(await waitFor("the error line", errorText), refusal);
  assert.equal(await app.page.heroTitle(), "Protected");
  assert.equal(await app.page.toggleButton(), "Disconnect");
  assert.ok((await app.page.box(".err")).inView, "the reason is in view without scrolling");
  await app.person.waitUntilPainted("#toggleBtn");
  await app.person.screenshot(screenshotPath("uninstall-refused"));

  // The page asked the system after the refusal, and the tunnel still runs.
  assert.deepEqual(toolCalls(folders.records).slice(callsBefore), [
    ["wireguard.exe", "/uninstalltunnelservice", "veltaro"],
    ["sc", "query", "WireGuardTunnel$veltaro"],
  ]);
  assert.deepEqual(installedTunnels(folders.records), ["veltaro"]);
  assert.deepEqual(
    service.requests.filter((request) => request.path === "/vpn/disconnect"),
    [],
  );

  await closeAndExpectCleanEnd(app);
});
