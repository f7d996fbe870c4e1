// A tunnel left running by an earlier run shows as connected once the user has signed in
// again, without a new connect.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openSession } from "./support/session.js";
import { installedTunnels, toolCalls } from "./support/stand-ins.js";
import {
  closeAndExpectCleanEnd,
  createAccountAndConnect,
  signIn,
  waitForHero,
} from "./support/steps.js";
import { waitFor } from "./support/wait.js";

test("a second start while the tunnel service runs shows the connected state after sign-in", async (t) => {
  const { folders, service, launch } = await openSession(t);

  // First run: connect, then close the window with the tunnel up.
  const first = await launch();
  await createAccountAndConnect(first);
  await waitForHero(first, "Protected");
  await closeAndExpectCleanEnd(first);
  assert.deepEqual(
    installedTunnels(folders.records),
    ["veltaro"],
    "the tunnel outlives the window",
  );

  const callsBefore = toolCalls(folders.records).length;
  const requestsBefore = service.requests.length;

  // Second run: the sign-in view comes at once, and the page asks the status at start.
  const second = await launch();
  await second.waitForView("sign-in");
  await waitFor(
    "the status query at start",
    () => toolCalls(folders.records).length > callsBefore,
  );
  assert.deepEqual(toolCalls(folders.records).slice(callsBefore), [
    ["sc", "query", "WireGuardTunnel$veltaro"],
  ]);

  await signIn(second);
  await waitForHero(second, "Protected");
  assert.equal(await second.page.toggleButton(), "Disconnect");
  assert.equal(await second.page.errorLine(), "");

  const newCalls = toolCalls(folders.records).slice(callsBefore);
  assert.ok(
    !newCalls.some(([tool]) => tool === "wireguard.exe"),
    `no tunnel tool call: ${JSON.stringify(newCalls)}`,
  );
  const newRequests = service.requests.slice(requestsBefore).map((r) => `${r.method} ${r.path}`);
  assert.ok(
    !newRequests.includes("POST /vpn/connect"),
    `no new connect: ${newRequests.join(", ")}`,
  );

  await closeAndExpectCleanEnd(second);
});
