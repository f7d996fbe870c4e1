// A window that another covers whole: its page is told it is hidden, so that it stops drawing
// what nobody sees; uncovered, it is shown as it was, with the keyboard where it was.
import assert from "node:assert/strict";
import { test } from "node:test";
import { run, startProcess, stopProcess } from "../../dev/processes/processes.js";
import { screenshotPath, openSession } from "./support/session.js";
import { closeAndExpectCleanEnd } from "./support/steps.js";
import { waitFor } from "./support/wait.js";

// A window of another program, above the program's, at `geometry` ("WxH+X+Y").
async function cover(t, env, title, geometry) {
  const window = startProcess("xmessage", ["-title", title, "-geometry", geometry, title], { env });
  t.after(() => stopProcess(window));
  await waitFor(`the window ${title}`, () =>
    run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`], { env })
      .then((found) => found.trim() !== "")
      .catch(() => false),
  );
  await run("wmctrl", ["-r", title, "-b", "add,above"], { env });
  return window;
}

// Where the program's window is on the screen: [x, y].
async function windowPosition(app) {
  const shown = await run("xdotool", ["getwindowgeometry", "--shell", app.windowId], {
    env: app.env,
  });
  const value = (name) => Number(new RegExp(`^${name}=(\\d+)$`, "m").exec(shown)[1]);
  return [value("X"), value("Y")];
}

test("covered whole, the page is hidden; partly covered or not, it shows as before and keeps the keyboard", async (t) => {
  const { launch } = await openSession(t);
  const app = await launch();
  await app.waitForView("sign-in");
  await app.person.fillIn("#email", "ana");
  const visibility = () => app.inspector.evaluate("document.visibilityState");
  assert.equal(await visibility(), "visible");
  const button = await app.page.box("#registerBtn");
  const shots = [screenshotPath("before-covering"), screenshotPath("after-covering")];
  await app.person.screenshot(shots[0]);

  const [x, y] = await windowPosition(app);
  const corner = await cover(t, app.env, "cover-part", `200x100+${x}+${y}`);
  const whole = await cover(t, app.env, "cover-all", "1280x1024+0+0");
  await waitFor("the page to be hidden", async () => (await visibility()) === "hidden");

  // A window that covers only a part leaves the page visible.
  await stopProcess(whole);
  await waitFor("the page to be visible", async () => (await visibility()) === "visible");
  await stopProcess(corner);
  // As a person would: back to the window, and on typing where the caret was.
  await run("xdotool", ["windowactivate", "--sync", app.windowId], { env: app.env });
  await app.person.type(".lind@example.com");
  await waitFor(
    "the field to hold what was typed before and after",
    async () => (await app.page.inputValue("#email")) === "ana.lind@example.com",
  );
  await app.person.screenshot(shots[1]);
  const [before, after] = await Promise.all(
    shots.map((shot) => app.person.pixelsSignature(shot, button)),
  );
  assert.equal(after, before, "the page was not drawn again as it was");

  await closeAndExpectCleanEnd(app);
});
