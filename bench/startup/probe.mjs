// The screen probe (built by CMake): the benchmark's eyes. It starts a program and tells when
// its page's button is on screen, and finds the page's buttons and fields by their colours.
import { startProcess } from "../../dev/processes/processes.js";
import { run } from "./processes.mjs";

// The page's colours and the widths of its buttons in a 480-pixel-wide window.
export const colours = { primary: "00a86b", danger: "e5484d", field: "0b0f0d", border: "243029" };
export const signInButton = { colour: colours.primary, minWidth: 250, maxWidth: 330 };
export const dashboardButton = (colour) => ({ colour, minWidth: 340, maxWidth: 420 });

function shapeArgs({ colour, minWidth, maxWidth }) {
  return ["--colour", colour, "--min-width", String(minWidth), "--max-width", String(maxWidth)];
}

export class Probe {
  constructor(executable, env) {
    this.executable = executable;
    this.env = env;
  }

  // Starts the program and resolves once its sign-in button is drawn. The program runs until
  // `stop()`, which closes the probe's input; the probe then stops the program's whole group.
  async launch(command, args, { env, log, timeoutMs = 60_000 }) {
    const probe = startProcess(
      this.executable,
      [
        "launch",
        ...shapeArgs(signInButton),
        "--timeout-ms",
        String(timeoutMs),
        "--log",
        log,
        "--",
        command,
        ...args,
      ],
      { env, stdio: ["pipe", "pipe", "pipe"] },
    );
    let said = "";
    let complaint = "";
    probe.stderr.on("data", (chunk) => (complaint += chunk));
    const line = await new Promise((resolve) => {
      probe.stdout.on("data", (chunk) => {
        said += chunk;
        if (said.includes("\n")) resolve(said.split("\n")[0]);
      });
      probe.ended.then(() => resolve(null));
    });
    if (line === null) throw new Error(`the probe could not watch ${command}: ${complaint.trim()}`);
    const { pid, drawnMs, button } = JSON.parse(line);
    return {
      probePid: probe.pid,
      pid,
      drawnMs,
      button,
      async stop() {
        probe.stdin.end();
        await probe.ended;
      },
    };
  }

  // The topmost button of the shape, waiting up to `waitMs` for one; null when none came.
  async button(shape, waitMs = 0) {
    try {
      const answer = await run(
        this.executable,
        ["button", ...shapeArgs(shape), "--wait-ms", String(waitMs)],
        { env: this.env, timeoutMs: waitMs + 10_000 },
      );
      return JSON.parse(answer);
    } catch {
      return null;
    }
  }

  // The stretches of the colour down the column x between the rows from and to.
  async column(x, from, to, colour, minLength = 1) {
    const answer = await run(
      this.executable,
      [
        "column",
        "--x",
        String(x),
        "--from",
        String(from),
        "--to",
        String(to),
        "--colour",
        colour,
        "--min-length",
        String(minLength),
      ],
      { env: this.env },
    );
    return JSON.parse(answer);
  }
}
