// The memory of a measured program's whole tree, and the benchmark's way to run short tools.
import { readlinkSync, readFileSync } from "node:fs";
import {
  environmentHolds,
  liveProcesses,
  run as runTool,
  sleep,
} from "../../dev/processes/processes.js";

// Its short tools (the probe's questions, xdotool) get 30 s: the benchmark runs ahead of other
// work, but on a loaded machine.
export function run(command, args, { env = process.env, timeoutMs = 30_000 } = {}) {
  return runTool(command, args, { env, timeoutMs });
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
export function processName(pid) {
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
