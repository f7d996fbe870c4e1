import assert from "node:assert/strict";
import { test } from "node:test";
import { installFakeShell, nativeCalls } from "./fake-shell.js";
import {
  fillCredentials,
  freshEmail,
  heroTitle,
  openSignIn,
  screenshotPath,
  useBrowserStack,
  waitForTitle,
} from "./support.js";

const stack = useBrowserStack();

async function openInShell(t, answers) {
  const page = await stack.newPage(t);
  await installFakeShell(page, answers);
  await openSignIn(page);
  return page;
}

async function signUp(page) {
  await fillCredentials(page, freshEmail());
  await page.click("#registerBtn");
  await page.waitForSelector(".dash");
}

test("a tunnel found running at start shows as connected after sign-in", async (t) => {
  const page = await openInShell(t, { vpn_status: { value: "connected" } });
  assert.equal(await page.textContent("#err"), "");
  assert.deepEqual(await nativeCalls(page), [
    { command: "vpn_status", args: { name: "veltaro" }, keys: ["name"] },
  ]);
  await signUp(page);
  assert.equal(await heroTitle(page), "Protected");
  assert.equal(await page.textContent("#toggleBtn"), "Disconnect");
  assert.equal(await page.$(".hero .note"), null, "no browser preview inside the shell");
});

test("a failing status query shows nothing and leaves the tunnel disconnected", async (t) => {
  const page = await openInShell(t, { vpn_status: { error: "sc failed" } });
  assert.equal(await page.textContent("#err"), "");
  await signUp(page);
  assert.equal(await heroTitle(page), "Not connected");
  assert.equal(await page.textContent(".dash > p.err"), "");
});

test("a connect_vpn failure shows its text in the error line and keeps the issued tunnel", async (t) => {
  const failure = "Installing the tunnel service failed: Access is denied. (5)";
  const page = await openInShell(t, {
    vpn_status: { value: "disconnected" },
    connect_vpn: { error: failure },
  });
  await signUp(page);
  await page.click("#powerBtn");
  await waitForTitle(page, "Error");
  assert.equal(await page.textContent(".dash > p.err"), failure);
  // The reason is on screen with the failure, in the window's 480 × 780, without scrolling.
  const { top, bottom, innerHeight } = await page.$eval(".dash > p.err", (line) => ({
    ...line.getBoundingClientRect().toJSON(),
    innerHeight: window.innerHeight,
  }));
  assert.ok(top >= 0 && bottom <= innerHeight, `error line at ${top}–${bottom} of ${innerHeight}`);
  await page.screenshot({ path: screenshotPath("shell-install-refused") });
  assert.equal(await page.textContent("#toggleBtn"), "Connect");
  assert.match(await page.getAttribute("#toggleBtn", "class"), /\bprimary\b/);
  assert.match(await page.textContent(".hero p.muted"), /^10\.66\.\d+\.\d+ · WireGuard$/);

  const connect = (await nativeCalls(page)).find((call) => call.command === "connect_vpn");
  assert.deepEqual(connect.keys, ["config", "name"]);
  assert.equal(connect.args.name, "veltaro");
  assert.match(connect.args.config, /^\[Interface\]\nPrivateKey = /);
});

test("inside the shell a connect installs the tunnel; a refused removal keeps it connected and tells no one", async (t) => {
  const refusal = "Tunnel tool exited with status exit code: 1. Run the app with admin/root rights.";
  const page = await openInShell(t, {
    vpn_status: { value: "disconnected" },
    connect_vpn: { value: null },
    disconnect_vpn: { error: refusal },
  });
  await signUp(page);
  await page.click("#powerBtn");
  await waitForTitle(page, "Protected");
  assert.equal(await page.$(".hero .note"), null);

  // The tool refused, so the system still reports the tunnel running.
  await page.evaluate(() => (window.__fakeShell.answers.vpn_status = { value: "connected" }));
  const before = stack.requests().length;
  await page.click("#toggleBtn");
  await page.waitForFunction(
    (text) => document.querySelector(".dash > p.err")?.textContent === text,
    refusal,
  );
  assert.equal(await heroTitle(page), "Protected");
  assert.equal(await page.textContent("#toggleBtn"), "Disconnect");
  assert.deepEqual(stack.requests().slice(before), []);
  const commands = (await nativeCalls(page)).map((call) => call.command);
  assert.deepEqual(commands, ["vpn_status", "vpn_status", "connect_vpn", "disconnect_vpn", "vpn_status"]);
  await page.screenshot({ path: screenshotPath("shell-removal-refused") });
  assert.deepEqual(page.problems, []);
});
