// The processes the benchmark starts, and the memory of a measured program's whole tree.
import { execFile, spawn } from "node:child_process";
import { readdirSync, readFileSync, readlinkSync } from "node:fs";
import { promisify } from "node:util";

const execFileAsync = promisify(execFile);
const started = new Set();

export const sleep = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// Whatever is still running when the benchmark ends, however it ends, is told to stop by its
// id: each clears up after itself (the probe stops its program, a server its port).
process.on("exit", () => {
  for (const child of started) {
    try {
      process.kill(child.pid, "SIGTERM");
    } catch {
      // Gone already.
    }
  }
});
for (const signal of ["SIGINT", "SIGTERM"]) {
  process.on(signal, () => process.exit(130));
}

export function startProcess(command, args, { env = process.env, stdio = "ignore" } = {}) {
  const child = spawn(command, args, { env, stdio });
  started.add(child);
  child.ended = new Promise((resolve) => {
    child.once("exit", (code, signal) => {
      started.delete(child);
      resolve({ code, signal });
    });
    child.once("error", (error) => {
      started.delete(child);
      resolve({ code: null, signal: null, error });
    });
  });
  return child;
}

export async function stopProcess(child, graceMs = 3000) {
  if (!started.has(child)) return;
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), graceMs);
  await child.ended;
  clearTimeout(timer);
}

export async function run(command, args, { env = process.env, timeoutMs = 30_000 } = {}) {
  const { stdout } = await execFileAsync(command, args, { env, timeout: timeoutMs });
  return stdout;
}

function readStat(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  // The command name in parentheses may hold spaces; the fields after it are fixed.
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return { state: fields[0], parent: Number(fields[1]), group: Number(fields[2]) };
}

function liveProcesses() {
  const found = [];
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const pid = Number(name);
    if (pid === process.pid) continue;
    try {
      const { state, parent, group } = readStat(pid);
      if (state !== "Z") found.push({ pid, parent, group });
    } catch {
      // Ended while we looked.
    }
  }
  return found;
}

function environmentHolds(pid, entry) {
  try {
    return readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").includes(entry);
  } catch {
    return false;
  }
}

// The processes of one run: those under `root` or in its process group, and those whose
// environment holds `entry` ("NAME=value"), which finds helpers that left both. Chromium
// rewrites its helpers' environment block with their titles, so the tree finds those.
// `exceptPid` is left out.
export function processesOfRun(entry, exceptPid, root = null) {
  const live = liveProcesses();
  const children = new Map();
  for (const { pid, parent } of live) {
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  const found = new Set();
  const pending = root !== null && live.some((p) => p.pid === root) ? [root] : [];
  while (pending.length > 0) {
    const pid = pending.pop();
    found.add(pid);
    pending.push(...(children.get(pid) ?? []));
  }
  for (const { pid, group } of live) {
    if (found.has(pid)) continue;
    if ((root !== null && group === root) || environmentHolds(pid, entry)) found.add(pid);
  }
  found.delete(exceptPid);
  return [...found];
}

// A short name for what the process is: the executable, and the kind of Chromium helper,
// whose title Chromium rewrites so that its words may no longer be apart.
function processName(pid) {
  let executable = "?";
  try {
    executable = readlinkSync(`/proc/${pid}/exe`).split("/").pop();
  } catch {
    // Not ours to read.
  }
  const title = readFileSync(`/proc/${pid}/cmdline`, "utf8").replaceAll("\0", " ");
  const type = /--(?:utility-sub-)?type=(\S+)/.exec(title)?.[1];
  if (type) return `${executable} ${type}`;
  if (title.includes("--renderer-client-id=")) return `${executable} renderer`;
  if (title.includes("--gpu-preferences=")) return `${executable} gpu-process`;
  return executable;
}

// Proportional and private (unique) memory of one process, in KiB, from its smaps_rollup.
function processMemory(pid) {
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(rollup)?.[1] ?? 0);
  return {
    pid,
    name: processName(pid),
    pssKiB: field("Pss"),
    ussKiB: field("Private_Clean") + field("Private_Dirty") + field("Private_Hugetlb"),
  };
}

// PSS and USS summed over every process of the run, each listed too.
export function treeMemory(entry, exceptPid, root) {
  const processes = [];
  for (const pid of processesOfRun(entry, exceptPid, root)) {
    try {
      processes.push(processMemory(pid));
    } catch {
      // Ended while we looked.
    }
  }
  const sum = (key) => processes.reduce((total, p) => total + p[key], 0);
  return {
    pssMiB: sum("pssKiB") / 1024,
    ussMiB: sum("ussKiB") / 1024,
    processes: processes.sort((a, b) => b.pssKiB - a.pssKiB),
  };
}

// Waits until no process of the run is left, killing stragglers by their ids.
export async function waitUntilGone(entry, exceptPid, root, timeoutMs = 8000) {
  const killAt = Date.now() + timeoutMs;
  const giveUpAt = killAt + 5000;
  for (;;) {
    const left = processesOfRun(entry, exceptPid, root);
    if (left.length === 0) return;
    if (Date.now() > giveUpAt) throw new Error(`processes ${left.join(", ")} would not end`);
    if (Date.now() > killAt) {
      for (const pid of left) {
        try {
          process.kill(pid, "SIGKILL");
        } catch {
          // Gone meanwhile.
        }
      }
    }
    await sleep(50);
  }
}
