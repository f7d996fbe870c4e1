// Tools that misbehave, on the real program: a status tool that never ends keeps neither the
// window blank nor the program alive after its window, and a parent that ignores SIGCHLD does
// not keep the program from learning how its tools ended.
import assert from "node:assert/strict";
import { chmodSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { openSession } from "./support/session.js";
import { installedTunnels } from "./support/stand-ins.js";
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

// An `sc` that never ends, found before the stand-ins.
function hangingStatusTool(root) {
  const folder = join(root, "hanging-tools");
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, "sc"), "#!/bin/sh\n/bin/sleep 1000\n");
  chmodSync(join(folder, "sc"), 0o755);
  return folder;
}

const statusToolsRunning = (app) => app.leftovers().filter(({ command }) => command === "sc");

test("with a status tool that hangs, the sign-in view shows at once, the user signs in, and closing the window ends everything", async (t) => {
  const { folders, launch } = await openSession(t);
  const app = await launch({ toolsFirst: hangingStatusTool(folders.root) });

  // The view does not wait for the status query at start: it shows while that query runs.
  // (Had it waited, no query would run any more once it showed.)
  await app.waitForView("sign-in", { timeoutMs: statusDeadlineMs });
  await waitFor("the status query at start to run", () => statusToolsRunning(app).length > 0, {
    timeoutMs: statusDeadlineMs,
  });
  assert.equal(await app.page.view(), "sign-in");

  // The sign-in waits for the status reading of its own, which queues behind the first: both
  // end at their deadlines.
  await app.person.fillIn("#email", credentials.email);
  await app.person.fillIn("#password", credentials.password);
  await app.person.click("#registerBtn");
  await app.waitForView("dashboard", { timeoutMs: 2 * statusDeadlineMs + marginMs });

  // Closed while a query hangs: the program, its web processes and the tool all end, the tool
  // at its deadline.
  await app.inspector.evaluate(
    `(__shellInternals.send("vpn_status", { args: { name: "veltaro" } }), true)`,
  );
  await waitFor("the status tool to run", () => statusToolsRunning(app).length > 0);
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
