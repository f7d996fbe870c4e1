import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { call } from "./support.js";

const mainScript = fileURLToPath(new URL("../../dev/service/main.js", import.meta.url));

async function startProcess(args) {
  const child = spawn(process.execPath, [mainScript, ...args], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  const lines = createInterface({ input: child.stdout });
  const [line] = await once(lines, "line");
  return { child, line };
}

test("the service prints where it listens and logs every request in order", async (t) => {
  const folder = mkdtempSync(join(tmpdir(), "veltaro-service-"));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  const logFile = join(folder, "requests.jsonl");
  const { child, line } = await startProcess(["--port", "0", "--log", logFile]);
  t.after(() => child.kill());

  const match = /listening on (http:\/\/localhost:(\d+))$/.exec(line);
  assert.ok(match, line);
  const base = match[1];
  const registered = await call(base, "POST", "/auth/register", {
    body: { email: "logged@example.com", password: "password1" },
  });
  const token = registered.body.token;
  await call(base, "GET", "/servers", { token });
  await call(base, "POST", "/vpn/connect", { token, body: { stealth: false } });
  await call(base, "POST", "/vpn/disconnect?x=1", { token });

  const entries = readFileSync(logFile, "utf8")
    .trim()
    .split("\n")
    .map((text) => JSON.parse(text));
  assert.deepEqual(
    entries.map(({ method, path, status }) => [method, path, status]),
    [
      ["POST", "/auth/register", 200],
      ["GET", "/servers", 200],
      ["POST", "/vpn/connect", 200],
      ["POST", "/vpn/disconnect", 200],
    ],
  );
  assert.deepEqual(
    entries.map((entry) => entry.seq),
    [1, 2, 3, 4],
  );
  const times = entries.map((entry) => Date.parse(entry.received));
  assert.deepEqual(
    [...times].sort((a, b) => a - b),
    times,
  );
  // The log holds what was asked, never the secrets that went with it.
  const text = readFileSync(logFile, "utf8");
  assert.ok(!text.includes(token));
  assert.ok(!text.includes("password1"));

  child.kill("SIGTERM");
  const [code] = await once(child, "exit");
  assert.equal(code, 0);
});

// Both development servers read their command line alike.
const programs = [
  ["stand-in service", mainScript],
  ["preview server", fileURLToPath(new URL("../../dev/preview/main.js", import.meta.url))],
];
for (const [name, script] of programs) {
  for (const args of [["--port", "nope"], ["--port", "65536"], ["--port=-1"], ["--port", "1.5"]]) {
    test(`the ${name} refuses ${args.join(" ")} with a message`, async () => {
      const child = spawn(process.execPath, [script, ...args], {
        stdio: ["ignore", "pipe", "pipe"],
      });
      let stderr = "";
      child.stderr.on("data", (chunk) => (stderr += chunk));
      const [code] = await once(child, "exit");
      assert.notEqual(code, 0);
      assert.equal(code, 2);
      assert.match(stderr, /bad port/);
      assert.ok(stderr.startsWith(`${name}: `), stderr);
    });
  }

  test(`the ${name} refuses an option it does not know`, async () => {
    const child = spawn(process.execPath, [script, "--colour", "green"], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    let stderr = "";
    child.stderr.on("data", (chunk) => (stderr += chunk));
    const [code] = await once(child, "exit");
    assert.equal(code, 2);
    assert.ok(stderr.startsWith(`${name}: `), stderr);
  });
}
