// The WireGuard tool refusing the install reaches the user in the error line, and nothing
// counts as connected.
import assert from "node:assert/strict";
import { test } from "node:test";
import { tunnelConfigPath } from "./support/program.js";
import { screenshotPath, openSession } from "./support/session.js";
import { installedTunnels, setToolControl, toolCalls } from "./support/stand-ins.js";
import { closeAndExpectCleanEnd, createAccount, waitForHero } from "./support/steps.js";
import { waitFor } from "./support/wait.js";

const refusal = "Tunnel tool exited with status exit code: 1. Run the app with admin/root rights.";

test("an install that the tool fails with exit code 1 shows the error line", async (t) => {
  const { folders, launch } = await openSession(t);
  setToolControl(folders.records, "install-exit-code", 1);
  const app = await launch();
  await app.waitForView("sign-in");
  await createAccount(app);

  await app.person.click("#toggleBtn");
  await waitForHero(app, "Error");
  // The line is there but empty until the flow ends: wait for its text.
  const errorText = async () => (await app.page.errorLine()) || null;
  assert.equal(await waitFor("the error line", errorText), refusal);
  assert.equal(await app.page.toggleButton(), "Connect");
  assert.ok((await app.page.box(".err")).inView, "the reason is in view without scrolling");
  await app.person.waitUntilPainted("#toggleBtn");
  await app.person.screenshot(screenshotPath("install-refused"));

  assert.deepEqual(
    toolCalls(folders.records).filter(([tool]) => tool === "wireguard.exe"),
    [["wireguard.exe", "/installtunnelservice", tunnelConfigPath(folders)]],
  );
  assert.deepEqual(installedTunnels(folders.records), []);

  await closeAndExpectCleanEnd(app);
});
