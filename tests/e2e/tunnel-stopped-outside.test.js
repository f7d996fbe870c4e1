// A tunnel removed behind the program's back (another tool, the system stopping its service):
// the connected page notices at its next status reading and says so.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { openSession, screenshotPath } from "./support/session.js";
import { servicePort, toolCalls } from "./support/stand-ins.js";
import { closeAndExpectCleanEnd, createAccountAndConnect, waitForHero } from "./support/steps.js";

// The page modules read the service's address, which the build puts in, when they load.
globalThis.VELTARO_SERVICE_URL ??= `http://localhost:${servicePort}`;
const { tunnelCheckIntervalMs } = await import("../../web/src/tunnel-watch.js");
const { stoppedOutsideText } = await import("../../web/src/flows.js");

// What a loaded machine may add to one reading: the timer's lateness and one run of the tool.
const marginMs = 10_000;

const statusQueries = (records) => toolCalls(records).filter(([tool]) => tool === "sc").length;

test("the tunnel removed outside Veltaro: the page shows Not connected at its next reading", async (t) => {
  const { folders, launch } = await openSession(t);
  const app = await launch();
  await createAccountAndConnect(app);
  await waitForHero(app, "Protected");

  const queriesBefore = statusQueries(folders.records);
  // The stand-in's record of installed tunnels is what its status query reads.
  writeFileSync(join(folders.records, "installed"), "");
  await waitForHero(app, "Not connected", { timeoutMs: tunnelCheckIntervalMs + marginMs });
  assert.equal(await app.page.errorLine(), stoppedOutsideText);
  assert.equal(await app.page.toggleButton(), "Connect");
  // A reading under way at the removal may be the one that tells; no later one is needed.
  assert.ok(statusQueries(folders.records) - queriesBefore <= 1, "the first reading after the removal told");
  await app.person.screenshot(screenshotPath("tunnel-stopped-outside"));

  await closeAndExpectCleanEnd(app);
});
