// A virtual display of the test's own with a window manager on it, as a desktop would have.
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { hasEnded, run, startProcess, stopProcess } from "./processes.js";
import { waitFor } from "./wait.js";

// Xvfb picks a free display number itself and writes it to the descriptor named by -displayfd.
async function startXvfb() {
  const xvfb = startProcess(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    {
      extraStdio: ["pipe"],
    },
  );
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
    xvfb.ended.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended at start (${code ?? signal})`));
    });
  });
  xvfb.stdio[3].destroy();
  return { xvfb, display: `:${number}` };
}

// Openbox now and then ends at start on a loaded machine; a desktop would start it again.
async function startWindowManager(env) {
  const log = join(mkdtempSync(join(tmpdir(), "veltaro-wm-")), "openbox.log");
  for (let attempt = 1; ; attempt += 1) {
    const windowManager = startProcess("openbox", ["--sm-disable"], { env, outputFile: log });
    try {
      await waitFor("the window manager", async () => {
        if (hasEnded(windowManager)) throw Object.assign(new Error("openbox ended"), { final: true });
        return (await run("wmctrl", ["-m"], { env })).includes("Openbox");
      });
      return windowManager;
    } catch (failure) {
      await stopProcess(windowManager);
      if (attempt === 3) {
        throw new Error(`${failure.message}; openbox said: ${readFileSync(log, "utf8")}`);
      }
    }
  }
}

export async function startDisplay() {
  const { xvfb, display } = await startXvfb();
  const env = { ...process.env, DISPLAY: display };
  delete env.WAYLAND_DISPLAY;
  let windowManager;
  try {
    windowManager = await startWindowManager(env);
  } catch (failure) {
    await stopProcess(xvfb);
    throw failure;
  }
  return {
    display,
    env,
    async stop() {
      await stopProcess(windowManager);
      await stopProcess(xvfb);
    },
  };
}
