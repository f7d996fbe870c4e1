// A virtual X display of its own with a window manager on it, as a desktop would have: the
// end-to-end tests and the start-up benchmark run the program there.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { hasEnded, run, sleep, startProcess, stopProcess } from "../processes/processes.js";

// Xvfb picks a free display number itself and writes it to the descriptor named by -displayfd.
async function startXvfb(screen) {
  const xvfb = startProcess(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] },
  );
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
    await stopProcess(xvfb);
    throw failure;
  }
}

// True once the window manager answers, or why it has not.
async function windowManagerReady(windowManager, env, timeoutMs = 20_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    if (hasEnded(windowManager)) return "openbox ended";
    try {
      if ((await run("wmctrl", ["-m"], { env, timeoutMs: 2000 })).includes("Openbox")) return true;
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
    const windowManager = startProcess("openbox", ["--sm-disable"], { env, outputFile: log });
    const ready = await windowManagerReady(windowManager, env);
    if (ready === true) return windowManager;
    await stopProcess(windowManager);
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
    await stopProcess(xvfb);
    rmSync(logFolder, { recursive: true, force: true });
    throw failure;
  }
  return {
    display,
    env,
    async stop() {
      await stopProcess(windowManager);
      await stopProcess(xvfb);
      rmSync(logFolder, { recursive: true, force: true });
    },
  };
}
