// The page with assistive technology in mind, in chromium: axe-core's checks of names and
// ARIA in each view, the keyboard's focus ring and where Tab goes after a render, and the
// endless animations standing still under reduced motion or while nobody sees the page.
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import {
  fillCredentials,
  freshEmail,
  openSignIn,
  pageUrl,
  screenshotPath,
  serviceUrl,
  useBrowserStack,
  waitForTitle,
} from "./support.js";

const stack = useBrowserStack();
const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// The connect request waits until `release` is called, so the page stays connecting.
async function holdConnect(page) {
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route(`${serviceUrl}/vpn/connect`, async (route) => {
    if (route.request().method() === "POST") await held;
    await route.continue();
  });
  return () => release();
}

async function refuseConnect(page) {
  await page.route(`${serviceUrl}/vpn/connect`, (route) =>
    route.fulfill({
      status: 503,
      contentType: "application/json",
      headers: { "Access-Control-Allow-Origin": new URL(pageUrl).origin },
      body: JSON.stringify({ error: "No tunnel capacity left at this location." }),
    }),
  );
}

async function dashboard(t, options = {}) {
  const page = await stack.newPage(t);
  if (options.reducedMotion) await page.emulateMedia({ reducedMotion: "reduce" });
  await openSignIn(page);
  await fillCredentials(page, freshEmail());
  await page.click("#registerBtn");
  await page.waitForSelector(".dash");
  return page;
}

// Names and ARIA: button-name and every aria-* rule of axe-core.
async function axeViolations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const rules = window.axe
      .getRules()
      .map((rule) => rule.ruleId)
      .filter((id) => id === "button-name" || id.startsWith("aria-"));
    const { violations } = await window.axe.run(document, { runOnly: { type: "rule", values: rules } });
    return violations.map((v) => `${v.id}: ${v.nodes.map((node) => node.target.join(" ")).join(", ")}`);
  });
}

test("no violation of button names or ARIA in the sign-in view and the dashboard's states", async (t) => {
  const page = await stack.newPage(t);
  await openSignIn(page);
  assert.deepEqual(await axeViolations(page), [], "sign-in view");

  await fillCredentials(page, freshEmail());
  await page.click("#registerBtn");
  await page.waitForSelector(".dash");
  assert.deepEqual(await axeViolations(page), [], "disconnected");
  assert.equal(await page.getAttribute("#powerBtn", "aria-label"), "Connect");

  const release = await holdConnect(page);
  await page.click("#powerBtn");
  await waitForTitle(page, "Connecting…");
  assert.deepEqual(await axeViolations(page), [], "connecting");
  assert.equal(await page.getAttribute("#powerBtn", "aria-label"), "Connecting…");
  release();
  await waitForTitle(page, "Protected");
  assert.deepEqual(await axeViolations(page), [], "connected");
  assert.equal(await page.getAttribute("#powerBtn", "aria-label"), "Disconnect");

  await page.unroute(`${serviceUrl}/vpn/connect`);
  await page.click("#toggleBtn");
  await waitForTitle(page, "Config ready");
  await refuseConnect(page);
  await page.click("#powerBtn");
  await waitForTitle(page, "Error");
  assert.deepEqual(await axeViolations(page), [], "error");
  assert.equal(await page.getAttribute(".dash > .err", "role"), "alert");
});

// Tab through the view: each control shows a ring of at least 2px whose colour stands at 3:1
// or more against what lies behind it (the card or the page round the control).
async function focusRings(page) {
  const rings = [];
  const count = await page.evaluate(
    () => [...document.querySelectorAll("#app button, #app input, #app select")].filter((e) => e.getClientRects().length > 0).length,
  );
  await page.evaluate(() => document.activeElement?.blur());
  for (let index = 0; index < count; index += 1) {
    await page.keyboard.press("Tab");
    rings.push(
      await page.evaluate(() => {
        const element = document.activeElement;
        const channels = (colour) => colour.match(/[\d.]+/g).slice(0, 3).map(Number);
        const luminance = (colour) => {
          const [r, g, b] = channels(colour).map((value) => {
            const c = value / 255;
            return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
          });
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        let behind = element.parentElement;
        while (behind && getComputedStyle(behind).backgroundColor === "rgba(0, 0, 0, 0)") behind = behind.parentElement;
        const backdrop = behind ? getComputedStyle(behind).backgroundColor : "rgb(255, 255, 255)";
        const style = getComputedStyle(element);
        const [light, dark] = [luminance(style.outlineColor), luminance(backdrop)].sort((a, b) => b - a);
        return {
          id: element.id || element.tagName,
          focusVisible: element.matches(":focus-visible"),
          style: style.outlineStyle,
          width: parseFloat(style.outlineWidth),
          contrast: (light + 0.05) / (dark + 0.05),
        };
      }),
    );
  }
  return rings;
}

function assertRings(rings, view) {
  assert.ok(rings.length > 0, view);
  for (const ring of rings) {
    assert.ok(ring.focusVisible && ring.style === "solid" && ring.width >= 2, `${view}: ${JSON.stringify(ring)}`);
    assert.ok(ring.contrast >= 3, `${view}: ${ring.id}'s ring stands at ${ring.contrast.toFixed(2)}:1`);
  }
}

test("the keyboard's focus ring stands out in both views", async (t) => {
  const page = await stack.newPage(t);
  await openSignIn(page);
  assertRings(await focusRings(page), "sign-in view");
  await page.focus("#email");
  await page.keyboard.press("Tab");
  await page.screenshot({ path: screenshotPath("focus-ring-sign-in") });

  await fillCredentials(page, freshEmail());
  await page.click("#registerBtn");
  await page.waitForSelector(".dash");
  assertRings(await focusRings(page), "dashboard");
  await page.focus("#serverSel");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Shift+Tab");
  await page.screenshot({ path: screenshotPath("focus-ring-power") });
});

const activeId = (page) => page.evaluate(() => document.activeElement?.id ?? "");

// From each button that starts a connect: Enter, then Tab while connecting (the button is
// disabled by then) and once connected.
for (const { button, next } of [
  { button: "toggleBtn", next: "micBtn" },
  { button: "powerBtn", next: "serverSel" },
]) {
  test(`Enter on ${button}, then Tab reaches the next control, not "Sign out"`, async (t) => {
    const page = await dashboard(t);
    const release = await holdConnect(page);
    await page.focus(`#${button}`);
    await page.keyboard.press("Enter");
    await waitForTitle(page, "Connecting…");
    await page.keyboard.press("Tab");
    assert.equal(await activeId(page), next, "while connecting");
    release();
    await waitForTitle(page, "Protected");

    await page.focus(`#${button}`);
    await page.keyboard.press("Enter");
    await waitForTitle(page, "Config ready");
    assert.equal(await activeId(page), button, "the focus stays on the button after the disconnect");
    await page.keyboard.press("Tab");
    assert.equal(await activeId(page), button === "toggleBtn" ? "micBtn" : "serverSel");
  });
}

function motion(page) {
  return page.evaluate(() => {
    const look = (selector, pseudo = null) => {
      const element = document.querySelector(selector);
      if (!element) return null;
      const style = getComputedStyle(element, pseudo);
      return { animation: style.animationName, state: style.animationPlayState, colour: style.color, ring: style.borderTopColor, content: pseudo ? style.content : undefined };
    };
    return {
      button: look("#powerBtn"),
      icon: look(".power svg"),
      dial: look(".dial-ring"),
      dots: look(".tagline.thinking", "::after"),
      tagline: look(".tagline.clear"),
    };
  });
}

test("under reduced motion the endless animations stop and the states keep their colours", async (t) => {
  const page = await dashboard(t, { reducedMotion: "reduce" });
  const release = await holdConnect(page);
  await page.click("#powerBtn");
  await waitForTitle(page, "Connecting…");
  const connecting = await motion(page);
  assert.deepEqual(
    [connecting.icon.animation, connecting.dial.animation, connecting.dots.animation],
    ["none", "none", "none"],
  );
  assert.equal(connecting.button.ring, "rgb(12, 94, 64)");
  assert.equal(connecting.dial.ring, "rgb(0, 168, 107)", "the dial's arc still shows");
  assert.equal(connecting.dots.content, '"…"');
  await page.screenshot({ path: screenshotPath("reduced-motion-connecting") });
  release();
  await waitForTitle(page, "Protected");
  const connected = await motion(page);
  assert.deepEqual([connected.icon.animation, connected.tagline.animation], ["none", "none"]);
  assert.equal(connected.icon.colour, "rgb(0, 168, 107)");
  assert.equal(connected.button.ring, "rgb(0, 168, 107)");
  await page.screenshot({ path: screenshotPath("reduced-motion-connected") });
});

test("while the page is hidden its endless animations are paused, and run again once it is seen", async (t) => {
  const page = await dashboard(t);
  const release = await holdConnect(page);
  await page.click("#powerBtn");
  await waitForTitle(page, "Connecting…");
  const setHidden = (hidden) =>
    page.evaluate((value) => {
      Object.defineProperty(document, "hidden", { value, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  await setHidden(true);
  const hidden = await motion(page);
  assert.deepEqual([hidden.icon.state, hidden.dial.state, hidden.dots.state], ["paused", "paused", "paused"]);
  release();
  await waitForTitle(page, "Protected");
  assert.equal((await motion(page)).icon.state, "paused", "a render while hidden starts no animation");
  await setHidden(false);
  const seen = await motion(page);
  assert.deepEqual([seen.icon.animation, seen.icon.state], ["breathe", "running"]);
});
