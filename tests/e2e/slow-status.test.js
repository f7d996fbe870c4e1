// A status tool that takes seconds, on the real program: a sign-in draws the dashboard as soon
// as the server list has come, and the tunnel's state once the tool has answered.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openSession } from "./support/session.js";
import { slowTool, toolsRunning } from "./support/stand-ins.js";
import { closeAndExpectCleanEnd, createAccountAndConnect, signIn, waitForHero } from "./support/steps.js";

const statusSeconds = 6;

test("with a slow status tool a sign-in shows the dashboard while the tool works, and Protected when it answers", async (t) => {
  const { folders, launch } = await openSession(t);
  const app = await launch({ toolsFirst: slowTool(folders.root, "sc", statusSeconds) });
  await createAccountAndConnect(app);
  await waitForHero(app, "Protected", { timeoutMs: statusSeconds * 1000 + 20_000 });

  // Sign-out leaves the tunnel running; the next sign-in asks the system how it stands.
  await app.person.click("#logout");
  await app.waitForView("sign-in");
  await signIn(app);
  assert.ok(toolsRunning(app, "sc") > 0, "the dashboard came only once the status tool had answered");
  assert.equal(await app.page.heroTitle(), "Not connected");
  assert.equal(await app.page.errorLine(), "");

  // The reading may queue behind one that the connected page started before the sign-out.
  await waitForHero(app, "Protected", { timeoutMs: 2 * statusSeconds * 1000 + 20_000 });
  assert.equal(await app.page.toggleButton(), "Disconnect");
  await closeAndExpectCleanEnd(app);
});
