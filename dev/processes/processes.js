// The processes that the end-to-end tests, the start-up benchmark and the virtual display start,
// and what /proc says of the machine's processes. Whatever is still running when this process
// ends, however it ends, gets its `exitSignal` by its id (its whole group for `ownGroup`).
import { execFile, spawn } from "node:child_process";
import { closeSync, openSync, readdirSync, readFileSync } from "node:fs";
import { promisify } from "node:util";

const execFileAsync = promisify(execFile);
const started = new Set();

export const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

function signal(child, name) {
  try {
    // A process started in a group of its own takes its children with it.
    process.kill(child.ownGroup ? -child.pid : child.pid, name);
  } catch {
    // Already gone.
  }
}

process.on("exit", () => {
  for (const child of started) signal(child, child.exitSignal);
});
for (const [name, number] of [
  ["SIGINT", 2],
  ["SIGTERM", 15],
]) {
  process.on(name, () => process.exit(128 + number));
}

export function hasEnded(child) {
  return child.endedWith !== null || child.exitCode !== null || child.signalCode !== null;
}

// Starts `command`. `outputFile` takes its standard output and error, appended; otherwise
// `stdio` says where its streams go. `ownGroup` puts it in a process group of its own, so that
// stopping it stops its children. `exitSignal` is what it gets if this process ends first:
// SIGTERM lets it clear up after itself, SIGKILL leaves nothing running for certain.
export function startProcess(
  command,
  args,
  {
    env = process.env,
    stdio = "ignore",
    outputFile = null,
    ownGroup = false,
    exitSignal = "SIGTERM",
  } = {},
) {
  const output = outputFile ? openSync(outputFile, "a") : null;
  const child = spawn(command, args, {
    env,
    detached: ownGroup,
    stdio: output === null ? stdio : ["ignore", output, output],
  });
  if (output !== null) closeSync(output);
  Object.assign(child, { ownGroup, exitSignal, endedWith: null });
  started.add(child);
  child.ended = new Promise((resolve) => {
    const end = (how) => {
      started.delete(child);
      child.endedWith = how;
      resolve(how);
    };
    child.once("exit", (code, signalName) => end({ code, signal: signalName }));
    child.once("error", (error) => end({ code: null, signal: null, error }));
  });
  return child;
}

// Asks the process to end, then insists.
export async function stopProcess(child, { graceMs = 3000 } = {}) {
  if (!started.has(child) || hasEnded(child)) return;
  signal(child, "SIGTERM");
  const timer = setTimeout(() => signal(child, "SIGKILL"), graceMs);
  await child.ended;
  clearTimeout(timer);
}

// Runs a short command to its end and returns its standard output.
export async function run(command, args, { env = process.env, timeoutMs = 15_000 } = {}) {
  const { stdout } = await execFileAsync(command, args, { env, timeout: timeoutMs });
  return stdout;
}

// Every process but this one and the zombies: its id, parent, process group and command name.
export function liveProcesses() {
  const found = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name) || Number(name) === process.pid) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      // The command name in parentheses may hold spaces; the fields after it are fixed.
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (fields[0] === "Z") continue;
      found.push({
        pid: Number(name),
        parent: Number(fields[1]),
        group: Number(fields[2]),
        command: stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")),
      });
    } catch {
      // Ended while we looked.
    }
  }
  return found;
}

// Whether the process's environment holds `entry` ("NAME=value"); false when it cannot be read.
export function environmentHolds(pid, entry) {
  try {
    return readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").includes(entry);
  } catch {
    return false;
  }
}
