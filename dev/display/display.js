// A virtual X display of its own with a window manager on it, as a desktop would have: the
// end-to-end tests and the start-up benchmark run the program there.
import { execFile, spawn } from "node:child_process";
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

const execFileAsync = promisify(execFile);
const running = new Set();

// Whatever is still running when the process ends, however it ends, is told to stop by its id:
// Xvfb then removes its lock. The callers turn SIGINT and SIGTERM into an exit.
process.on("exit", () => {
  for (const child of running) {
    try {
      child.kill("SIGTERM");
    } catch {
      // Gone already.
    }
  }
});

const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

function start(command, args, options) {
  const child = spawn(command, args, options);
  running.add(child);
  child.endedWith = null;
  child.ended = new Promise((resolve) => {
    const end = (how) => {
      running.delete(child);
      child.endedWith = how;
      resolve(how);
    };
    child.once("exit", (code, signal) => end({ code, signal }));
    child.once("error", (error) => end({ code: null, signal: null, error }));
  });
  return child;
}

// Asks the process to end, then insists.
async function stop(child, graceMs = 3000) {
  if (!running.has(child)) return;
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), graceMs);
  await child.ended;
  clearTimeout(timer);
}

// Xvfb picks a free display number itself and writes it to the descriptor named by -displayfd.
async function startXvfb(screen) {
  const xvfb = start("Xvfb", ["-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  try {
    const number = await new Promise((resolve, reject) => {
      let text = "";
      const timer = setTimeout(
        () => reject(new Error("Xvfb did not name its display within 20 s")),
        20_000,
      );
      xvfb.stdio[3].on("data", (chunk) => {
        text += chunk;
        const match = /^(\d+)\n/.exec(text);
        if (match) {
          clearTimeout(timer);
          resolve(match[1]);
        }
      });
      xvfb.ended.then(({ code, signal, error }) => {
        clearTimeout(timer);
        reject(new Error(`Xvfb ended at start (${error?.message ?? code ?? signal})`));
      });
    });
    xvfb.stdio[3].destroy();
    return { xvfb, display: `:${number}` };
  } catch (failure) {
    await stop(xvfb);
    throw failure;
  }
}

// True once the window manager answers, or why it has not.
async function windowManagerReady(windowManager, env, timeoutMs = 20_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (windowManager.endedWith !== null) return "openbox ended";
    try {
      const { stdout } = await execFileAsync("wmctrl", ["-m"], { env, timeout: 2000 });
      if (stdout.includes("Openbox")) return true;
    } catch {
      // Not yet.
    }
    if (Date.now() > deadline) return `the window manager did not answer within ${timeoutMs} ms`;
    await sleep(100);
  }
}

// Openbox now and then ends at start on a loaded machine; a desktop would start it again.
async function startWindowManager(env, log) {
  for (let attempt = 1; ; attempt += 1) {
    const output = openSync(log, "a");
    const windowManager = start("openbox", ["--sm-disable"], {
      env,
      stdio: ["ignore", output, output],
    });
    closeSync(output);
    const ready = await windowManagerReady(windowManager, env);
    if (ready === true) return windowManager;
    await stop(windowManager);
    if (attempt === 3) throw new Error(`${ready}; openbox said: ${readFileSync(log, "utf8")}`);
  }
}

// `env` is this process's environment pointed at the new display.
export async function startDisplay({ screen = "1280x1024x24" } = {}) {
  const { xvfb, display } = await startXvfb(screen);
  const env = { ...process.env, DISPLAY: display };
  delete env.WAYLAND_DISPLAY;
  const logFolder = mkdtempSync(join(tmpdir(), "veltaro-wm-"));
  let windowManager;
  try {
    windowManager = await startWindowManager(env, join(logFolder, "openbox.log"));
  } catch (failure) {
    await stop(xvfb);
    rmSync(logFolder, { recursive: true, force: true });
    throw failure;
  }
  return {
    display,
    env,
    async stop() {
      await stop(windowManager);
      await stop(xvfb);
      rmSync(logFolder, { recursive: true, force: true });
    },
  };
}
