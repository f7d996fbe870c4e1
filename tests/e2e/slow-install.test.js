// A tool that takes its time: while the stand-in WireGuard tool installs for seconds, the window
// answers and animates; closing it meanwhile ends the program once the tool has ended; and an
// answer meant for a document that has gone is not given to the next one.
import assert from "node:assert/strict";
import { test } from "node:test";
import { hasEnded, run } from "../../dev/processes/processes.js";
import { windowTitle } from "./support/program.js";
import { screenshotPath, openSession } from "./support/session.js";
import { installedTunnels, setToolControl, toolCalls } from "./support/stand-ins.js";
import {
  closeAndExpectCleanEnd,
  createAccountAndConnect,
  expectCleanEnd,
  waitForHero,
} from "./support/steps.js";
import { sleep, waitFor } from "./support/wait.js";

const installSeconds = 5;

// A session whose stand-in tool takes `installSeconds` over each install.
async function slowSession(t) {
  const session = await openSession(t);
  setToolControl(session.folders.records, "install-delay", installSeconds);
  return session;
}

const installCalls = (records) =>
  toolCalls(records).filter(
    ([tool, verb]) => tool === "wireguard.exe" && verb === "/installtunnelservice",
  );

// The tool records its call first and marks the tunnel installed last.
async function waitForToolAtWork(records) {
  await waitFor("the tool to start its install", () => installCalls(records).length === 1);
  assert.deepEqual(installedTunnels(records), [], "the tool ended before the test could look");
}

const toolAtWork = (records) => installedTunnels(records).length === 0;

// A program whose tool is at work on the install that a new user's connect started.
async function installUnderWay(t) {
  const { folders, launch } = await slowSession(t);
  const app = await launch();
  await createAccountAndConnect(app);
  await waitForToolAtWork(folders.records);
  return { folders, app };
}

test("while the tool installs, the window answers and animates, and the page ends Protected", async (t) => {
  const { folders, app } = await installUnderWay(t);

  // The page answers while the tool works: a window that waited for the tool would answer
  // only once it had ended.
  for (let i = 0; i < 5; i += 1) {
    assert.equal(await app.inspector.evaluate("1 + 1"), 2);
    assert.ok(toolAtWork(folders.records), `answer ${i + 1} came only after the tool had ended`);
  }

  // The power button animates while the tool works: a later screenshot shows another frame.
  // How soon one differs depends on the machine's load, so it takes as many as needed.
  assert.equal(await app.page.heroTitle(), "Connecting…");
  const dial = await app.page.box("#powerBtn");
  const first = screenshotPath("installing-first");
  await app.person.screenshot(first);
  const firstFrame = await app.person.pixelsSignature(first, dial);
  let changed = false;
  while (!changed && toolAtWork(folders.records)) {
    await sleep(100);
    const next = screenshotPath("installing-second");
    await app.person.screenshot(next);
    changed = (await app.person.pixelsSignature(next, dial)) !== firstFrame && toolAtWork(folders.records);
  }
  assert.ok(changed, "the power button showed one frame all the while the tool worked");

  await waitForHero(app, "Protected", { timeoutMs: 30_000 });
  assert.deepEqual(installedTunnels(folders.records), ["veltaro"]);
  assert.equal(await app.page.errorLine(), "");
  await closeAndExpectCleanEnd(app);
});

test("closing the window while the tool installs ends the program after the tool, with 0", async (t) => {
  const { folders, app } = await installUnderWay(t);
  assert.ok(
    app.leftovers().some(({ command }) => command === "wireguard.exe"),
    `the tool runs among the program's processes: ${JSON.stringify(app.leftovers())}`,
  );

  const ending = app.closeWindow({ timeoutMs: 30_000 });
  const windowShown = () =>
    run("xdotool", ["search", "--onlyvisible", "--name", `^${windowTitle}$`], { env: app.env })
      .then((found) => found.trim() !== "")
      .catch(() => false);
  await waitFor("the window to leave the screen", async () => !(await windowShown()));
  assert.ok(!hasEnded(app.child), "the program ended before the tool did");
  assert.ok(toolAtWork(folders.records), "the window stayed until the tool had ended");

  const ended = await ending;
  assert.deepEqual(
    installedTunnels(folders.records),
    ["veltaro"],
    "the tool ran to its end before the program ended",
  );
  await expectCleanEnd(app, ended);
});

test("an answer for a document that has gone does not settle a call of the next one", async (t) => {
  const { folders, launch } = await slowSession(t);
  const app = await launch();
  await app.waitForView("sign-in");

  // A connect from this document, answered only once the tool has taken its time.
  await app.inspector.evaluate(
    `(__shellInternals.send("connect_vpn", { args: { config: "[Interface]\\n", name: "veltaro" } }),
      window.__firstDocument = true)`,
  );
  await waitForToolAtWork(folders.records);
  await app.inspector.evaluate("location.reload()");
  // Its page asks the tunnel's status at start, which waits behind the install.
  await waitFor("the next document", () =>
    app.inspector.evaluate(
      `window.__firstDocument !== true && document.readyState === "complete" &&
       typeof __shellInternals === "object"`,
    ),
  );

  // Calls of the new document count their ids from 1 again: one of them has the id of the
  // connect above, whose answer (null) must not settle it.
  await app.inspector.evaluate(
    `(window.__answers = [], Array.from({ length: 6 }, () =>
       __shellInternals.send("vpn_status", { args: { name: "veltaro" } }).then(
         (value) => { __answers.push({ value }); },
         (error) => { __answers.push({ error: String(error) }); })), true)`,
  );
  assert.ok(toolAtWork(folders.records), "the calls were made while the tool was at work");
  const answers = await waitFor(
    "the new document's calls to settle",
    async () => {
      const settled = await app.inspector.evaluate("window.__answers");
      return settled.length === 6 ? settled : null;
    },
    { timeoutMs: 30_000 },
  );
  assert.deepEqual(answers, Array(6).fill({ value: "connected" }));
  await app.waitForView("sign-in");

  await closeAndExpectCleanEnd(app);
});

test("a document shown again from the history has no call left unanswered", async (t) => {
  const { folders, launch } = await slowSession(t);
  const app = await launch();
  await app.waitForView("sign-in");

  await app.inspector.evaluate(
    `(window.__connect = "waiting",
      __shellInternals.send("connect_vpn", { args: { config: "[Interface]\\n", name: "veltaro" } })
        .then(() => { window.__connect = "answered"; }, (error) => { window.__connect = String(error); }),
      true)`,
  );
  await waitForToolAtWork(folders.records);
  // Away to another page of the program's own, and back, while the tool is at work.
  const shows = (path) =>
    app.inspector
      .evaluate(`location.pathname === ${JSON.stringify(path)} && document.readyState === "complete"`)
      .catch(() => false);
  await app.inspector.evaluate(`location.assign("/elsewhere.html")`);
  await waitFor("the other page", () => shows("/elsewhere.html"));
  await app.inspector.evaluate("history.back()");
  await waitFor("the first page again", () => shows("/index.html"));
  assert.ok(toolAtWork(folders.records), "the tool ended before the page was shown again");

  // Either the document is a new one, or it is the one that made the call and gets its answer.
  const outcome = await waitFor(
    "the first page's call to be answered, or the page to be a new document",
    () =>
      app.inspector.evaluate(
        `window.__connect === undefined ? "a new document" :
         window.__connect === "waiting" ? null : window.__connect`,
      ),
    { timeoutMs: 30_000 },
  );
  assert.ok(
    outcome === "a new document" || outcome === "answered",
    `the page shown again: ${outcome}`,
  );
  await closeAndExpectCleanEnd(app);
});
