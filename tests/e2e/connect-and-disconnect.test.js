// The whole road on the real program: start, create an account, sign in, connect through the
// stand-in WireGuard tool, disconnect, close the window.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { locations } from "../../dev/service/locations.js";
import { tunnelConfigPath } from "./support/program.js";
import { screenshotPath, openSession } from "./support/session.js";
import { installedTunnels, toolCalls } from "./support/stand-ins.js";
import {
  closeAndExpectCleanEnd,
  createAccount,
  credentials,
  signIn,
  waitForHero,
} from "./support/steps.js";
import { waitFor } from "./support/wait.js";

const served = (service, method, path) =>
  service.requests.filter((request) => request.method === method && request.path === path);
const callsOf = (records, tool, verb) =>
  toolCalls(records).filter(([name, first]) => name === tool && first === verb);

test("a user signs in, connects, disconnects and closes the window", async (t) => {
  const { folders, service, launch } = await openSession(t);
  const app = await launch();
  const { page, person } = app;

  // Start: the page draws the sign-in view and asks for the tunnel's status.
  await app.waitForView("sign-in");
  await person.waitUntilPainted("#loginBtn");
  await person.screenshot(screenshotPath("sign-in"));
  await waitFor("the status query at start", () => callsOf(folders.records, "sc", "query").length);
  assert.deepEqual(callsOf(folders.records, "sc", "query"), [
    ["sc", "query", "WireGuardTunnel$veltaro"],
  ]);

  await createAccount(app);
  assert.equal(await page.signedInAs(), credentials.email);
  assert.deepEqual(
    served(service, "POST", "/auth/register").map((r) => r.status),
    [200],
  );

  await person.click("#logout");
  await app.waitForView("sign-in");
  await signIn(app);
  assert.equal(await page.signedInAs(), credentials.email);
  assert.deepEqual(
    served(service, "POST", "/auth/login").map((r) => r.status),
    [200],
  );

  // The location list: the automatic choice, then every location of the stand-in, in its order.
  const options = await waitFor("the location list", async () => {
    const found = await page.locationOptions();
    return found.length === locations.length + 1 ? found : null;
  });
  assert.equal(options[0].value, "");
  assert.deepEqual(
    options.slice(1).map((option) => option.value),
    locations.map((location) => location.id),
  );
  for (const [i, location] of locations.entries()) {
    assert.ok(
      options[i + 1].text.includes(`${location.city}, ${location.country}`),
      options[i + 1].text,
    );
  }

  // Connect with the power button.
  await person.click("#powerBtn");
  await waitForHero(app, "Connecting…");
  await waitForHero(app, "Protected");
  assert.equal(await page.toggleButton(), "Disconnect");
  assert.equal(await page.errorLine(), "");
  await person.waitUntilPainted("#toggleBtn");
  await person.screenshot(screenshotPath("connected-dashboard"));

  const connects = served(service, "POST", "/vpn/connect");
  assert.deepEqual(
    connects.map((r) => r.status),
    [200],
  );
  assert.ok((await page.heroText()).includes(connects[0].body.address), "the issued address shown");
  const issued = Buffer.from(connects[0].body.config, "utf8");
  const configFile = tunnelConfigPath(folders);
  assert.deepEqual(callsOf(folders.records, "wireguard.exe", "/installtunnelservice"), [
    ["wireguard.exe", "/installtunnelservice", configFile],
  ]);
  assert.ok(
    readFileSync(configFile).equals(issued),
    "veltaro.conf holds the configuration the service issued",
  );
  assert.ok(
    readFileSync(join(folders.records, "last-install.conf")).equals(issued),
    "the tool was handed the configuration the service issued",
  );
  assert.deepEqual(installedTunnels(folders.records), ["veltaro"]);

  // Disconnect: the tool removes the tunnel first, then the page tells the service.
  await person.click("#toggleBtn");
  await waitForHero(app, "Not connected");
  const uninstall = ["wireguard.exe", "/uninstalltunnelservice", "veltaro"];
  assert.deepEqual(callsOf(folders.records, "wireguard.exe", "/uninstalltunnelservice"), [
    uninstall,
  ]);
  const disconnects = await waitFor("the service told of the disconnect", () => {
    const found = served(service, "POST", "/vpn/disconnect");
    return found.length > 0 && found.every((r) => r.status !== null) ? found : null;
  });
  assert.deepEqual(
    disconnects.map((r) => r.status),
    [200],
  );
  assert.ok(
    disconnects[0].toolCallsBefore.some(
      (call) => JSON.stringify(call) === JSON.stringify(uninstall),
    ),
    "the service was told after the tool had removed the tunnel",
  );
  assert.deepEqual(installedTunnels(folders.records), []);
  assert.equal(await page.toggleButton(), "Connect");
  assert.equal(await page.errorLine(), "");

  await closeAndExpectCleanEnd(app);
});
