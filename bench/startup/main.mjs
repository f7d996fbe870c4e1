#!/usr/bin/env node
// The start-up and memory benchmark: Veltaro against Chromium's app window on the same page
// files, in alternating rounds on one virtual display. Run it through bench/startup/run, which
// holds the lock of the ports the page's servers use.
//   --rounds N        rounds (default 5); each measures every side once, in turn
//   --cycles N        connect/disconnect cycles after sign-up (default 20)
//   --variants A,B    the program's configurations to measure (default: auto; see sides.mjs)
//   --idle-seconds N  each idle-CPU figure's stretch (default 20; 0 leaves them out)
//   --growth          the growth mode: 100 cycles (or --cycles), memory every 10
//   --no-chromium     leave Chromium out
//   --output FILE     the JSON (default: build/bench/startup.json, or startup-growth.json)
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { cpus, loadavg, tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { startDisplay } from "../../dev/display/display.js";
import { sleep } from "../../dev/processes/processes.js";
import { idleCpu } from "./idle-cpu.mjs";
import { Person } from "./person.mjs";
import { Probe } from "./probe.mjs";
import { run, treeMemory, waitUntilGone } from "./processes.mjs";
import { growthTable, robustSlope, slope, spread, startupTable } from "./report.mjs";
import { startServers } from "./servers.mjs";
import { chromiumSide, veltaroSide } from "./sides.mjs";

const repository = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const build = join(repository, "build");
const settleMs = 3000;
const growthEvery = 10;
const screen = { width: 1024, height: 1024 };
const growthWarmUp = 20;

const figures = {
  drawnMs: { label: "exec -> sign-in view drawn (ms)", digits: 0 },
  pssAtStartMiB: { label: "PSS 3 s after drawn (MiB)", digits: 1 },
  ussAtStartMiB: { label: "USS 3 s after drawn (MiB)", digits: 1 },
  pssAfterCyclesMiB: { label: "PSS after sign-up + cycles (MiB)", digits: 1 },
  ussAfterCyclesMiB: { label: "USS after sign-up + cycles (MiB)", digits: 1 },
  idleSignInCpuPct: { label: "idle CPU, sign-in view (% of a core)", digits: 2 },
  idleConnectedCpuPct: { label: "idle CPU, connected (% of a core)", digits: 2 },
  idleCoveredCpuPct: { label: "idle CPU, connected, covered (% of a core)", digits: 2 },
};

function options() {
  const { values } = parseArgs({
    options: {
      rounds: { type: "string", default: "5" },
      cycles: { type: "string" },
      "idle-seconds": { type: "string", default: "20" },
      variants: { type: "string", default: "auto" },
      growth: { type: "boolean", default: false },
      "no-chromium": { type: "boolean", default: false },
      output: { type: "string" },
    },
  });
  const growth = values.growth;
  return {
    rounds: Number(values.rounds),
    cycles: Number(values.cycles ?? (growth ? 100 : 20)),
    idleSeconds: growth ? 0 : Number(values["idle-seconds"]),
    variants: values.variants.split(",").filter(Boolean),
    growth,
    chromium: !values["no-chromium"],
    output: values.output ?? join(build, "bench", growth ? "startup-growth.json" : "startup.json"),
  };
}

const machineLoad = () => loadavg().map((value) => Number(value.toFixed(2)));

// Idle CPU over `seconds` once the view has settled, with its processes, into the sample.
async function idleFigure(sample, key, launched, marker, seconds) {
  await sleep(settleMs);
  const { cpuPct, processes } = await idleCpu(marker, launched.probePid, launched.pid, seconds);
  sample[key] = cpuPct;
  sample.idleProcesses ??= {};
  sample.idleProcesses[key] = processes.filter((p) => p.cpuPct > 0);
  // Other work on the machine takes cores from the measured program too.
  sample.loadAfterIdle ??= {};
  sample.loadAfterIdle[key] = machineLoad();
}

const idleLine = (sample) =>
  sample.idleSignInCpuPct === undefined
    ? ""
    : `, idle CPU ${[sample.idleSignInCpuPct, sample.idleConnectedCpuPct, sample.idleCoveredCpuPct]
        .map((value) => value.toFixed(2))
        .join(" / ")} % (sign-in / connected / covered)`;

// One run of one side: start, memory 3 s after drawn, idle CPU on the sign-in view, sign-up,
// the cycles, memory again, then idle CPU connected, in view and covered by another window.
async function measure(side, { display, probe, cycles, growth, round, idleSeconds }) {
  const folder = mkdtempSync(join(tmpdir(), "veltaro-bench-"));
  const marker = `VELTARO_BENCH_RUN=${side.name}-${round}-${Date.now()}`;
  const { command, args, env } = side.command(folder, display.env);
  env.VELTARO_BENCH_RUN = marker.split("=")[1];
  const sample = { round, loadAtStart: machineLoad() };
  const launched = await probe.launch(command, args, { env, log: join(folder, "output.log") });
  try {
    sample.drawnMs = launched.drawnMs;
    await sleep(settleMs);
    const atStart = treeMemory(marker, launched.probePid, launched.pid);
    sample.pssAtStartMiB = atStart.pssMiB;
    sample.ussAtStartMiB = atStart.ussMiB;
    sample.processesAtStart = atStart.processes;
    if (idleSeconds > 0) {
      await idleFigure(sample, "idleSignInCpuPct", launched, marker, idleSeconds);
    }

    const person = new Person(probe, display.env);
    await person.signUp(`bench-${round}-${Date.now()}@example.com`, "bench-password-1");
    sample.growth = [];
    for (let cycle = 1; cycle <= cycles; cycle += 1) {
      await person.connectAndDisconnect();
      if (growth && cycle % growthEvery === 0) {
        await sleep(1000);
        const { pssMiB, ussMiB, processes } = treeMemory(marker, launched.probePid, launched.pid);
        sample.growth.push({ cycles: cycle, pssMiB, ussMiB, processes });
        console.log(
          `  ${side.name}: ${cycle} cycles, ` +
            `PSS ${pssMiB.toFixed(1)} MiB, USS ${ussMiB.toFixed(1)} MiB`,
        );
      }
    }
    await sleep(settleMs);
    const afterCycles = treeMemory(marker, launched.probePid, launched.pid);
    sample.pssAfterCyclesMiB = afterCycles.pssMiB;
    sample.ussAfterCyclesMiB = afterCycles.ussMiB;
    sample.processesAfterCycles = afterCycles.processes;

    if (idleSeconds > 0) {
      await person.connect();
      await idleFigure(sample, "idleConnectedCpuPct", launched, marker, idleSeconds);
      const uncover = await person.coverScreen(screen);
      try {
        await idleFigure(sample, "idleCoveredCpuPct", launched, marker, idleSeconds);
      } finally {
        await uncover();
      }
    }
  } catch (failure) {
    // What the screen showed when the person got stuck, to look at afterwards.
    const screenshot = join(build, "bench", "startup-failure.png");
    mkdirSync(dirname(screenshot), { recursive: true });
    await run("import", ["-window", "root", screenshot], { env: display.env }).catch(() => {});
    throw new Error(`${side.name}, round ${round}: ${failure.message} (screen: ${screenshot})`);
  } finally {
    await launched.stop();
    await waitUntilGone(marker, launched.probePid, launched.pid);
    rmSync(folder, { recursive: true, force: true });
  }
  return sample;
}

function summarise(sides, samples, reference) {
  const summary = { figures, sides: {} };
  for (const side of sides) {
    const own = samples[side.name];
    const entry = { samples: own, figures: {}, ratios: {} };
    for (const key of Object.keys(figures)) {
      const values = own.map((sample) => sample[key]).filter((v) => v !== undefined);
      if (values.length === 0) continue;
      entry.figures[key] = spread(values);
      const base = samples[reference];
      if (base) entry.ratios[key] = own.map((sample, i) => sample[key] / base[i][key]);
    }
    summary.sides[side.name] = entry;
  }
  return summary;
}

function growthOf(samples) {
  const growth = {};
  for (const [name, own] of Object.entries(samples)) {
    // The growth mode's figures come from its first round.
    const points = own[0].growth;
    const afterWarmUp = points.filter((p) => p.cycles >= growthWarmUp);
    const pss = afterWarmUp.map((p) => ({ x: p.cycles, y: p.pssMiB }));
    const uss = afterWarmUp.map((p) => ({ x: p.cycles, y: p.ussMiB }));
    growth[name] = {
      warmUpCycles: growthWarmUp,
      points: points.map(({ cycles, pssMiB, ussMiB }) => ({ cycles, pssMiB, ussMiB })),
      pssMiBPerCycle: robustSlope(pss),
      ussMiBPerCycle: robustSlope(uss),
      leastSquares: { pssMiBPerCycle: slope(pss), ussMiBPerCycle: slope(uss) },
    };
  }
  return growth;
}

async function main() {
  const settings = options();
  // The screen its figures have been taken on: the probe grabs all of it for every frame.
  const display = await startDisplay({ screen: `${screen.width}x${screen.height}x24` });
  const servers = await startServers(repository, join(build, "web"));
  const probe = new Probe(join(build, "bench", "startup", "screen-probe"), display.env);
  const program = join(build, "veltaro");
  const sides = settings.variants.map((variant) => veltaroSide(variant, { program, repository }));
  if (settings.chromium) sides.push(chromiumSide({ pageUrl: servers.pageUrl }));
  const reference = settings.chromium ? "chromium" : null;

  const samples = Object.fromEntries(sides.map((side) => [side.name, []]));
  const startedAt = new Date().toISOString();
  const loadBefore = machineLoad();
  try {
    for (let round = 1; round <= settings.rounds; round += 1) {
      // Each side takes each place in the order in turn.
      const order = sides.map((_, i) => sides[(i + round - 1) % sides.length]);
      for (const side of order) {
        const sample = await measure(side, { display, probe, round, ...settings });
        samples[side.name].push(sample);
        console.log(
          `round ${round} ${side.name}: drawn ${sample.drawnMs.toFixed(0)} ms, ` +
            `PSS ${sample.pssAtStartMiB.toFixed(1)} / ` +
            `${sample.pssAfterCyclesMiB.toFixed(1)} MiB, ` +
            `USS ${sample.ussAtStartMiB.toFixed(1)} / ${sample.ussAfterCyclesMiB.toFixed(1)} MiB` +
            `${idleLine(sample)} (load ${sample.loadAtStart.join(" ")})`,
        );
      }
    }
  } finally {
    await servers.stop();
    await display.stop();
  }

  const summary = summarise(sides, samples, reference);
  const result = {
    startedAt,
    machine: { cpus: cpus().length, loadBefore, loadAfter: machineLoad() },
    settings,
    ...summary,
  };
  console.log(
    `\n${settings.rounds} rounds, ${settings.cycles} cycles after sign-up; ` +
      `load before ${loadBefore.join(" ")}, after ${result.machine.loadAfter.join(" ")}`,
  );
  if (reference) console.log(startupTable(summary, { reference }));
  if (settings.growth) {
    result.growth = growthOf(samples);
    console.log(growthTable(result.growth));
  }
  mkdirSync(dirname(settings.output), { recursive: true });
  writeFileSync(settings.output, `${JSON.stringify(result, null, 2)}\n`);
  console.log(`\nwritten to ${settings.output}`);
}

main().catch((failure) => {
  console.error(`startup benchmark: ${failure.stack ?? failure}`);
  process.exit(1);
});
