// Tools that misbehave, on the real program: a status tool that never ends keeps neither the
// window blank nor the program alive after its window, and a parent that ignores SIGCHLD does
// not keep the program from learning how its tools ended.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openSession } from "./support/session.js";
import { installedTunnels, slowTool, toolsRunning } from "./support/stand-ins.js";
import {
  createAccountAndConnect,
  credentials,
  expectCleanEnd,
  closeAndExpectCleanEnd,
  waitForHero,
} from "./support/steps.js";
import { waitFor } from "./support/wait.js";

// The program's deadline for a status query (src/tunnel/tunnel_names.hpp); the margins below are
// derived from it, never from how fast this machine is.
const statusDeadlineMs = 10_000;
const marginMs = 20_000;

// An `sc` that does not end before the program's deadline ends it.
const hangingStatusTool = (root) => slowTool(root, "sc", 1000);

test("with a status tool that hangs, the sign-in view shows at once, the user signs in, and closing the window ends everything", async (t) => {
  const { folders, launch } = await openSession(t);
  const app = await launch({ toolsFirst: hangingStatusTool(folders.root) });

  // The view does not wait for the status query at start: it shows while that query runs.
  // (Had it waited, no query would run any more once it showed.)
  await app.waitForView("sign-in", { timeoutMs: statusDeadlineMs });
  await waitFor("the status query at start to run", () => toolsRunning(app, "sc") > 0, {
    timeoutMs: statusDeadlineMs,
  });
  assert.equal(await app.page.view(), "sign-in");

  // Nor does the dashboard wait for the status reading of the sign-in, which queues behind the
  // first: it comes while a query still hangs.
  await app.person.fillIn("#email", credentials.email);
  await app.person.fillIn("#password", credentials.password);
  await app.person.click("#registerBtn");
  await app.waitForView("dashboard", { timeoutMs: statusDeadlineMs });
  assert.ok(toolsRunning(app, "sc") > 0, "the dashboard came only once the status queries had ended");

  // Closed while a query hangs: the program, its web processes and the tool all end, the tool
  // at its deadline.
  await app.inspector.evaluate(
    `(__shellInternals.send("vpn_status", { args: { name: "veltaro" } }), true)`,
  );
  await waitFor("the status tool to run", () => toolsRunning(app, "sc") > 0);
  const ended = await app.closeWindow({ timeoutMs: statusDeadlineMs + marginMs });
  await expectCleanEnd(app, ended);
});

test("a program started with SIGCHLD ignored still learns how its tools ended", async (t) => {
  const { folders, launch } = await openSession(t);
  const app = await launch({ childSignalIgnored: true });
  await createAccountAndConnect(app);
  await waitForHero(app, "Protected");
  assert.equal(await app.page.errorLine(), "");
  assert.deepEqual(installedTunnels(folders.records), ["veltaro"]);
  await closeAndExpectCleanEnd(app);
});
