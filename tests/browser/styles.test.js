import assert from "node:assert/strict";
import { test } from "node:test";
import {
  fillCredentials,
  openSignIn,
  pageUrl,
  screenshotPath,
  serviceUrl,
  useBrowserStack,
  waitForTitle,
} from "./support.js";

const stack = useBrowserStack();

const rgb = {
  border: "rgb(36, 48, 41)",
  primary: "rgb(0, 168, 107)",
  primaryDim: "rgb(12, 94, 64)",
  muted: "rgb(143, 163, 153)",
  danger: "rgb(229, 72, 77)",
  transparent: "rgba(0, 0, 0, 0)",
};

const tokens = {
  "--bg": "#0b0f0d",
  "--surface": "#121815",
  "--surface-alt": "#1a221e",
  "--border": "#243029",
  "--primary": "#00a86b",
  "--primary-dim": "#0c5e40",
  "--text": "#e8f0ec",
  "--muted": "#8fa399",
  "--danger": "#e5484d",
};

// Everything drawn stays inside the view's column and the window: nothing
// spills sideways or makes the page scroll sideways.
async function assertNothingOverflows(page, view) {
  const problems = await page.evaluate(() => {
    const column = document.querySelector("#app > div").getBoundingClientRect();
    const found = [];
    if (document.scrollingElement.scrollWidth > window.innerWidth)
      found.push("the page scrolls sideways");
    for (const element of document.querySelectorAll("#app *")) {
      const box = element.getBoundingClientRect();
      if (box.width === 0 && box.height === 0) continue;
      if (element.closest(".dial-ring") || element.closest(".power")) continue;
      if (box.left < column.left - 0.5 || box.right > column.right + 0.5) {
        found.push(`${element.tagName.toLowerCase()}.${element.className} leaves the column`);
      }
      if (
        element.scrollWidth > element.clientWidth + 1 &&
        getComputedStyle(element).overflowX !== "visible"
      ) {
        found.push(`${element.tagName.toLowerCase()}.${element.className} clips its content`);
      }
    }
    // Cards and sections follow each other without overlapping.
    const blocks = [...document.querySelectorAll("#app > div > *")].map((element) =>
      element.getBoundingClientRect(),
    );
    for (let i = 1; i < blocks.length; i += 1) {
      if (blocks[i].top < blocks[i - 1].bottom - 0.5)
        found.push(`block ${i} overlaps the one before`);
    }
    return found;
  });
  assert.deepEqual(problems, [], view);
}

async function shoot(page, name) {
  await assertNothingOverflows(page, name);
  await page.screenshot({ path: screenshotPath(name), animations: "disabled", fullPage: true });
}

function powerLook(page) {
  return page.evaluate(() => {
    const button = document.getElementById("powerBtn");
    const icon = getComputedStyle(button.querySelector("svg"));
    const ring = getComputedStyle(button.querySelector(".dial-ring"));
    const face = getComputedStyle(button);
    return {
      ring: face.borderTopColor,
      icon: icon.color,
      glow: face.boxShadow,
      iconAnimation: icon.animationName,
      dial:
        ring.opacity === "0"
          ? "hidden"
          : `${ring.borderTopColor} ${ring.borderRightColor} ${ring.borderBottomColor}`,
      dialAnimation: ring.animationName,
    };
  });
}

const expectedLooks = {
  disconnected: {
    ring: rgb.border,
    icon: rgb.muted,
    glow: "none",
    iconAnimation: "none",
    dial: "hidden",
    dialAnimation: "none",
  },
  connecting: {
    ring: rgb.primaryDim,
    icon: rgb.muted,
    glow: "none",
    iconAnimation: "think",
    dial: `${rgb.primary} ${rgb.primary} ${rgb.transparent}`,
    dialAnimation: "spin",
  },
  connected: {
    ring: rgb.primary,
    icon: rgb.primary,
    glow: "glow",
    iconAnimation: "breathe",
    dial: "hidden",
    dialAnimation: "none",
  },
  error: {
    ring: rgb.danger,
    icon: rgb.danger,
    glow: "none",
    iconAnimation: "none",
    dial: "hidden",
    dialAnimation: "none",
  },
};

async function assertPowerLook(page, status) {
  const look = await powerLook(page);
  if (look.glow !== "none") {
    assert.match(look.glow, /^rgba\(0, 168, 107, 0\.45\d*\) 0px 0px 40px 0px$/, status);
    look.glow = "glow";
  }
  assert.deepEqual(look, expectedLooks[status], status);
}

function animationOf(page, selector, pseudo = null) {
  return page.$eval(
    selector,
    (element, which) => {
      const style = getComputedStyle(element, which);
      return [
        style.animationName,
        style.animationDuration,
        style.animationTimingFunction,
        style.animationIterationCount,
        style.animationFillMode,
      ];
    },
    pseudo,
  );
}

test("the sign-in view: tokens, the hidden organisation field, the empty error line", async (t) => {
  const page = await stack.newPage(t);
  await openSignIn(page);

  const declared = await page.evaluate(
    (names) =>
      names.map((name) =>
        getComputedStyle(document.documentElement).getPropertyValue(name).trim().toLowerCase(),
      ),
    Object.keys(tokens),
  );
  assert.deepEqual(declared, Object.values(tokens));
  assert.equal(
    await page.$eval("body", (body) => getComputedStyle(body).backgroundColor),
    "rgb(11, 15, 13)",
  );

  const orgBox = () => page.$eval("#orgWrap", (element) => element.getBoundingClientRect().height);
  const formHeight = () =>
    page.$eval("#loginForm", (element) => element.getBoundingClientRect().height);
  const hiddenFormHeight = await formHeight();
  assert.equal(await orgBox(), 0);
  await page.check("#enterprise");
  assert.ok((await orgBox()) > 30, "the organisation field shows once the box is checked");
  assert.ok((await formHeight()) > hiddenFormHeight + 30);
  await page.uncheck("#enterprise");
  assert.equal(await orgBox(), 0);
  assert.equal(await formHeight(), hiddenFormHeight);

  assert.equal(await page.textContent("#err"), "");
  assert.equal(await page.$eval("#err", (element) => element.getBoundingClientRect().height), 16);
  await shoot(page, "sign-in");

  // A message in the error line does not push the buttons down.
  const buttonTop = () => page.$eval("#loginBtn", (element) => element.getBoundingClientRect().top);
  const topBefore = await buttonTop();
  await fillCredentials(page, "bad address");
  await page.click("#registerBtn");
  await page.waitForFunction(() => document.getElementById("err").textContent !== "");
  assert.equal(await buttonTop(), topBefore);
  await shoot(page, "sign-in-error");
});

test("the dashboard in each status: power ring, icon, glow, dial ring and taglines", async (t) => {
  const page = await stack.newPage(t);
  await openSignIn(page);
  await fillCredentials(page, "alex@company.com");
  await page.click("#registerBtn");
  await page.waitForSelector(".dash");
  assert.equal(await page.$eval(".dash", (element) => element.getBoundingClientRect().width), 460);
  const offCentre = await page.evaluate(() => {
    const middle = (box) => box.left + box.width / 2;
    const hero = document.querySelector(".hero").getBoundingClientRect();
    return middle(document.getElementById("powerBtn").getBoundingClientRect()) - middle(hero);
  });
  assert.ok(
    Math.abs(offCentre) < 1,
    `the power button stands ${offCentre}px off the hero's centre`,
  );
  await assertPowerLook(page, "disconnected");
  await shoot(page, "dashboard-disconnected");

  // Hold the connect request, so the page stays connecting until released.
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route(`${serviceUrl}/vpn/connect`, async (route) => {
    if (route.request().method() === "POST") await held;
    await route.continue();
  });
  await page.click("#powerBtn");
  await waitForTitle(page, "Connecting…");
  await assertPowerLook(page, "connecting");
  const toggle = await page.$eval("#toggleBtn", (element) => [
    element.disabled,
    getComputedStyle(element).opacity,
    getComputedStyle(element).cursor,
  ]);
  assert.deepEqual(toggle, [true, "0.6", "default"]);
  const power = await page.$eval("#powerBtn", (element) => [
    element.disabled,
    getComputedStyle(element).opacity,
    getComputedStyle(element).cursor,
  ]);
  assert.deepEqual(power, [true, "1", "pointer"], "the disabled power button keeps its look");
  assert.deepEqual(await animationOf(page, ".power svg"), [
    "think",
    "1.1s",
    "ease-in-out",
    "infinite",
    "none",
  ]);
  assert.deepEqual(await animationOf(page, ".dial-ring"), [
    "spin",
    "1s",
    "linear",
    "infinite",
    "none",
  ]);
  assert.deepEqual(await animationOf(page, ".tagline.thinking", "::after"), [
    "ellipsis",
    "1.3s",
    "steps(4)",
    "infinite",
    "none",
  ]);
  await shoot(page, "dashboard-connecting");

  // The generated text after "Securing your road" runs through its four frames.
  // The dots at each quarter of the animation, set on its own timeline rather than sampled
  // while the machine may be busy.
  const frames = await page.evaluate(() => {
    const tagline = document.querySelector(".tagline.thinking");
    const dots = document
      .getAnimations()
      .find((animation) => animation.animationName === "ellipsis");
    dots.pause();
    const shown = [0, 325, 650, 975, 1299].map((at) => {
      dots.currentTime = at;
      return getComputedStyle(tagline, "::after").content;
    });
    dots.play();
    return shown;
  });
  assert.deepEqual(frames, ['""', '"."', '".."', '"…"', '"…"']);

  release();
  await waitForTitle(page, "Protected");
  await page.unroute(`${serviceUrl}/vpn/connect`);
  await assertPowerLook(page, "connected");
  assert.deepEqual(await animationOf(page, ".power svg"), [
    "breathe",
    "2.6s",
    "steps(1)",
    "infinite",
    "none",
  ]);
  assert.deepEqual(await animationOf(page, ".tagline.clear"), [
    "rise",
    "0.7s",
    "ease",
    "1",
    "both",
  ]);
  assert.equal(
    await page.$eval(".tagline.clear", (element) => getComputedStyle(element).color),
    rgb.primary,
  );
  assert.equal(
    await page.$eval("#toggleBtn", (element) => getComputedStyle(element).backgroundColor),
    rgb.danger,
  );
  await shoot(page, "dashboard-connected");

  await page.click("#toggleBtn");
  await waitForTitle(page, "Config ready");
  await assertPowerLook(page, "disconnected");
  await shoot(page, "dashboard-config-ready");

  await page.route(`${serviceUrl}/vpn/connect`, (route) =>
    route.request().method() === "POST"
      ? route.fulfill({
          status: 503,
          contentType: "application/json",
          headers: { "Access-Control-Allow-Origin": new URL(pageUrl).origin },
          body: JSON.stringify({ error: "No tunnel capacity left at this location." }),
        })
      : route.continue(),
  );
  await page.click("#powerBtn");
  await waitForTitle(page, "Error");
  await assertPowerLook(page, "error");
  assert.equal(
    await page.$eval(".dash > p.err", (element) => getComputedStyle(element).color),
    rgb.danger,
  );
  await shoot(page, "dashboard-error");
  assert.deepEqual(
    page.problems.filter((problem) => !problem.includes("503")),
    [],
  );
});
