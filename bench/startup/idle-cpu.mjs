// Idle CPU of a measured program: the processor time its whole tree spent over a quiet stretch,
// as % of one core, from the kernel's counts in /proc/PID/stat. Children that ended and were
// waited for (a tunnel tool's status query) count through their parent's figures.
import { readFileSync } from "node:fs";
import { sleep } from "../../dev/processes/processes.js";
import { processName, processesOfRun, run } from "./processes.mjs";

let ticksPerSecond = null;

async function clockTicks() {
  ticksPerSecond ??= Number((await run("getconf", ["CLK_TCK"])).trim());
  return ticksPerSecond;
}

// User and system time of the process and of its waited-for children, in ticks; null once gone.
function processTicks(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    // The fields after the command's name, which stands in parentheses and may hold blanks.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const [utime, stime, cutime, cstime] = fields.slice(11, 15).map(Number);
    return utime + stime + cutime + cstime;
  } catch {
    return null;
  }
}

function treeTicks(entry, exceptPid, root) {
  const ticks = new Map();
  for (const pid of processesOfRun(entry, exceptPid, root)) {
    const count = processTicks(pid);
    if (count !== null) ticks.set(pid, count);
  }
  return ticks;
}

// Watches the run's tree for `seconds`; a process that started meanwhile counts from zero.
export async function idleCpu(entry, exceptPid, root, seconds) {
  const perSecond = await clockTicks();
  const before = treeTicks(entry, exceptPid, root);
  const startedAt = performance.now();
  await sleep(seconds * 1000);
  const after = treeTicks(entry, exceptPid, root);
  const elapsed = (performance.now() - startedAt) / 1000;
  const percent = (ticks) => (100 * ticks) / perSecond / elapsed;
  const processes = [];
  for (const [pid, count] of after) {
    const spent = count - (before.get(pid) ?? 0);
    let name = "?";
    try {
      name = processName(pid);
    } catch {
      // Ended while we looked.
    }
    processes.push({ pid, name, cpuPct: percent(spent) });
  }
  processes.sort((a, b) => b.cpuPct - a.cpuPct);
  return {
    cpuPct: processes.reduce((sum, p) => sum + p.cpuPct, 0),
    seconds: elapsed,
    processes,
  };
}
