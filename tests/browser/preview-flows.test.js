import assert from "node:assert/strict";
import { test } from "node:test";
import {
  createAccount,
  fillCredentials,
  freshEmail,
  heroTitle,
  openSignIn,
  password,
  useBrowserStack,
  waitForTitle,
} from "./support.js";

const stack = useBrowserStack();

const previewNote = "Browser preview — config issued; open the Veltaro app for the live tunnel.";

// Times, in the page's clock, when the hero title first read each text.
async function watchTitles(page) {
  await page.evaluate(() => {
    window.__titleTimes = {};
    const note = () => {
      const title = document.querySelector(".hero h2")?.textContent;
      if (title && !(title in window.__titleTimes)) window.__titleTimes[title] = performance.now();
    };
    new MutationObserver(note).observe(document.getElementById("app"), {
      childList: true,
      subtree: true,
      characterData: true,
    });
    note();
  });
}

// Connects with the page's clock stopped: it moves only by `stepMs` at a time, once the
// service has answered, so the time the page spent connecting is counted in its own clock,
// whatever the machine's load. Returns that time.
async function connectOnPageClock(page, stepMs = 50) {
  await page.clock.pauseAt(Date.now() + 60_000);
  await watchTitles(page);
  const answered = page.waitForResponse((response) => response.url().endsWith("/vpn/connect"));
  await page.click("#powerBtn");
  await answered;
  for (let moved = 0; moved < 10_000 && (await heroTitle(page)) !== "Protected"; moved += stepMs) {
    await page.clock.runFor(stepMs);
  }
  const times = await page.evaluate(() => window.__titleTimes);
  await page.clock.resume();
  assert.ok("Connecting…" in times, "the connecting state was shown");
  return times.Protected - times["Connecting…"];
}

test("a newcomer creates an account, connects, disconnects and signs out", async (t) => {
  const page = await stack.newPage(t);
  const email = freshEmail();
  await page.clock.install();
  await openSignIn(page);
  await fillCredentials(page, email);
  await page.click("#registerBtn");
  await page.waitForSelector(".dash");

  assert.match(await page.textContent(".who"), new RegExp(email.replace(/[.+]/g, "\\$&")));
  assert.equal(await heroTitle(page), "Not connected");
  const options = await page.$$eval("#serverSel option", (all) =>
    all.map((option) => [option.value, option.textContent]),
  );
  assert.deepEqual(options[0], ["", "⚡ Auto — fastest (AI routing)"]);
  assert.ok(options.length >= 7, "the service's locations follow Auto");
  assert.match(options[1][1], /^\S+ \S.*, .+ — \d+% load( ★)?$/);
  assert.ok(options.some(([, text]) => text.endsWith(" ★")));

  await page.selectOption("#serverSel", options[2][0]);
  const connectingFor = await connectOnPageClock(page);
  assert.ok(
    connectingFor >= 1200 && connectingFor <= 1250,
    `connecting lasted ${connectingFor} ms of the page's clock`,
  );

  assert.equal(await page.textContent(".tagline.clear"), "Your road is clear now — fly safe ✈");
  const notes = await page.$$eval(".hero .note", (all) =>
    all.map((element) => element.textContent),
  );
  assert.deepEqual(notes, [previewNote]);
  assert.match(await page.textContent(".hero p.muted"), /^10\.66\.\d+\.\d+ · WireGuard$/);
  assert.match(await page.textContent(".dash > p.note"), /stand-in/);
  assert.equal(await page.textContent("#toggleBtn"), "Disconnect");
  const connect = stack
    .requests()
    .filter((entry) => entry.path === "/vpn/connect")
    .at(-1);
  assert.equal(connect.status, 200);

  await page.click("#toggleBtn");
  await waitForTitle(page, "Config ready");
  assert.ok(
    await page.isVisible(`text=${previewNote}`),
    "the preview note stays after a disconnect",
  );
  assert.equal(stack.requests().at(-1).path, "/vpn/disconnect");
  assert.equal(await page.textContent("#toggleBtn"), "Connect");

  await page.click("#logout");
  await page.waitForSelector("#loginForm");
  assert.equal(await page.inputValue("#email"), "");

  // The same account signs in again with the password.
  await fillCredentials(page, email);
  await page.click("#loginBtn");
  await page.waitForSelector(".dash");
  assert.equal(await heroTitle(page), "Not connected");
  assert.deepEqual(page.problems, []);
});

test("Enter in the password field signs in and never registers", async (t) => {
  const setup = await stack.newPage(t);
  const email = await createAccount(setup);
  const page = await stack.newPage(t);
  await openSignIn(page);
  const before = stack.requests().length;
  await fillCredentials(page, email);
  await page.press("#password", "Enter");
  await page.waitForSelector(".dash");
  const sent = stack
    .requests()
    .slice(before)
    .map((entry) => entry.path);
  assert.deepEqual(sent, ["/auth/login", "/servers"]);
});

test("a wrong password shows the service's message in the error line, fields empty", async (t) => {
  const setup = await stack.newPage(t);
  const email = await createAccount(setup);
  const page = await stack.newPage(t);
  await openSignIn(page);
  await fillCredentials(page, email, `${password}!`);
  await page.click("#loginBtn");
  await page.waitForFunction(() => document.getElementById("err")?.textContent !== "");
  assert.equal(await page.textContent("#err"), "Wrong e-mail address or password.");
  assert.equal(await page.inputValue("#email"), "");
  assert.equal(await page.inputValue("#password"), "");
});

test("Sign in with a malformed address sends nothing; Create account sends it", async (t) => {
  const page = await stack.newPage(t);
  await openSignIn(page);
  const before = stack.requests().length;
  await fillCredentials(page, "not an address");
  await page.click("#loginBtn");
  // Give a request that should not exist the time to arrive.
  await page.waitForTimeout(300);
  assert.equal(stack.requests().length, before);
  assert.ok(await page.isVisible("#loginForm"));

  await page.click("#registerBtn");
  await page.waitForFunction(() => document.getElementById("err")?.textContent !== "");
  const sent = stack.requests().slice(before);
  assert.deepEqual(
    sent.map(({ path, status }) => [path, status]),
    [["/auth/register", 400]],
  );
  assert.equal(await page.textContent("#err"), "Enter a valid e-mail address.");
});
