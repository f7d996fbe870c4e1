// The benchmark's own X display, with a window manager as a desktop has, and the two servers
// the page talks to: the stand-in service and, for Chromium, the preview server of build/web.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { run, sleep, startProcess, stopProcess } from "./processes.mjs";

export const displayNumbers = [150, 151, 152, 153, 154, 155, 156, 157, 158, 159];
const screenSize = "1024x1024x24";

async function waitUntil(what, check, timeoutMs = 20_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      if (await check()) return;
    } catch {
      // Not yet.
    }
    if (Date.now() > deadline) throw new Error(`${what} did not come up within ${timeoutMs} ms`);
    await sleep(100);
  }
}

// A display is taken while the server named in its lock file runs; Xvfb replaces a stale lock.
function displayTaken(number) {
  try {
    process.kill(Number(readFileSync(`/tmp/.X${number}-lock`, "utf8").trim()), 0);
    return true;
  } catch (failure) {
    return failure.code === "EPERM";
  }
}

export async function startDisplay() {
  const number = displayNumbers.find((n) => !displayTaken(n));
  if (number === undefined) {
    throw new Error(`displays :${displayNumbers.join(", :")} are all taken`);
  }
  const display = `:${number}`;
  const xvfb = startProcess("Xvfb", [display, "-screen", "0", screenSize, "-nolisten", "tcp"]);
  const env = { ...process.env, DISPLAY: display };
  delete env.WAYLAND_DISPLAY;
  await waitUntil(`Xvfb on ${display}`, async () => {
    await run("xdpyinfo", [], { env, timeoutMs: 2000 });
    return true;
  });
  const windowManager = startProcess("openbox", ["--sm-disable"], { env });
  await waitUntil("the window manager", async () =>
    (await run("wmctrl", ["-m"], { env, timeoutMs: 2000 })).includes("Openbox"),
  );
  return {
    display,
    env,
    async stop() {
      await stopProcess(windowManager);
      await stopProcess(xvfb);
    },
  };
}

// A server is up once it says that it listens; one that ends first could not have the port.
async function startServer(repository, script, port, extraArgs = []) {
  const server = startProcess(
    process.execPath,
    [join(repository, script), "--port", String(port), ...extraArgs],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let said = "";
  const listening = new Promise((resolve) => {
    const hear = (chunk) => {
      said += chunk;
      if (said.includes(`http://localhost:${port}`)) resolve(true);
    };
    server.stdout.on("data", hear);
    server.stderr.on("data", hear);
  });
  const outcome = await Promise.race([listening, server.ended, sleep(20_000)]);
  if (outcome !== true) {
    await stopProcess(server);
    throw new Error(`${script} did not listen on port ${port}: ${said.trim()}`);
  }
  return server;
}

// A run elsewhere on the machine that did not take the lock may hold a port for a while.
async function startServerWhenFree(...args) {
  const deadline = Date.now() + 120_000;
  for (;;) {
    try {
      return await startServer(...args);
    } catch (failure) {
      if (!failure.message.includes("EADDRINUSE") || Date.now() > deadline) throw failure;
      await sleep(1000);
    }
  }
}

export async function startServers(repository, webFolder) {
  const service = await startServerWhenFree(repository, "dev/service/main.js", 4000);
  let preview;
  try {
    preview = await startServerWhenFree(repository, "dev/preview/main.js", 5185, [
      "--root",
      webFolder,
    ]);
  } catch (failure) {
    await stopProcess(service);
    throw failure;
  }
  return {
    pageUrl: "http://localhost:5185/index.html",
    async stop() {
      await stopProcess(preview);
      await stopProcess(service);
    },
  };
}
