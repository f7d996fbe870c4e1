// The processes a test starts: their output goes to files, and whatever is still running when
// the test process ends, however it ends, is killed by its id.
import { execFile, spawn } from "node:child_process";
import { closeSync, openSync, readdirSync, readFileSync } from "node:fs";
import { promisify } from "node:util";
import { within } from "./wait.js";

const execFileAsync = promisify(execFile);
const started = new Set();

function killStarted(child, signal) {
  try {
    // A process started in a group of its own takes its children with it.
    process.kill(child.ownGroup ? -child.pid : child.pid, signal);
  } catch {
    // Already gone.
  }
}

process.on("exit", () => {
  for (const child of started) killStarted(child, "SIGKILL");
});
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => process.exit(128 + (signal === "SIGINT" ? 2 : 15)));
}

export function hasEnded(child) {
  return child.endedWith !== null || child.exitCode !== null || child.signalCode !== null;
}

// Starts `command` with its standard output and error appended to `outputFile` (or dropped).
// `ownGroup` puts it in a process group of its own, so that stopping it stops its children.
export function startProcess(
  command,
  args,
  { env = process.env, outputFile = null, ownGroup = false, extraStdio = [] } = {},
) {
  const output = outputFile ? openSync(outputFile, "a") : "ignore";
  const child = spawn(command, args, {
    env,
    detached: ownGroup,
    stdio: ["ignore", output, output, ...extraStdio],
  });
  if (outputFile) closeSync(output);
  child.ownGroup = ownGroup;
  child.endedWith = null;
  started.add(child);
  child.ended = new Promise((resolve) => {
    const end = (how) => {
      started.delete(child);
      child.endedWith = how;
      resolve(how);
    };
    child.once("exit", (code, signal) => end({ code, signal }));
    child.once("error", (error) => end({ code: null, signal: null, error }));
  });
  return child;
}

// Asks the process to end, then insists.
export async function stopProcess(child, { graceMs = 3000 } = {}) {
  if (!started.has(child) || hasEnded(child)) return;
  killStarted(child, "SIGTERM");
  if (!(await within(graceMs, child.ended))) {
    killStarted(child, "SIGKILL");
    await child.ended;
  }
}

// Runs a short command to its end and returns its standard output.
export async function run(command, args, { env = process.env, timeoutMs = 15_000 } = {}) {
  const { stdout } = await execFileAsync(command, args, {
    env,
    timeout: timeoutMs,
    encoding: "utf8",
  });
  return stdout;
}

// The processes, other than this one, whose environment holds `entry` ("NAME=value") or whose
// process group is `group`: what a program left behind, its webview's helpers included.
export function processesMarkedBy(entry, group) {
  const found = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name) || Number(name) === process.pid) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      // The command name in parentheses may hold spaces; the fields after it are fixed.
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (fields[0] === "Z") continue;
      const inGroup = Number(fields[2]) === group;
      const environment = readFileSync(`/proc/${name}/environ`, "utf8").split("\0");
      if (inGroup || environment.includes(entry)) {
        found.push({
          pid: Number(name),
          command: stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")),
        });
      }
    } catch {
      // Ended while we looked, or not ours to read.
    }
  }
  return found;
}
