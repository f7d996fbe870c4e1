// One end-to-end session: a folder, a display with a window manager and the stand-in service,
// for one or more runs of the program. Everything it started is stopped when the test ends,
// whether it passed or not.
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { startDisplay } from "../../../dev/display/display.js";
import { launchProgram } from "./program.js";
import { startStandInService } from "./stand-ins.js";

// CTest names the program and the build folder; a hand run sets the same variables.
// VELTARO_E2E_PROGRAM, when set, runs another build of the program instead (the sanitizer
// build, say).
function fromEnvironment(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the end-to-end tests through ctest`);
  return value;
}

export function screenshotPath(name) {
  return join(fromEnvironment("VELTARO_BUILD_DIR"), "e2e-screenshots", `${name}.png`);
}

// The program's output and the service's request log of the latest run of this test file stay
// in the build folder, for a look after a failure.
function freshLogFolder() {
  const name = basename(process.argv[1] ?? "e2e", ".test.js");
  const folder = join(fromEnvironment("VELTARO_BUILD_DIR"), "e2e-logs", name);
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  return folder;
}

export async function openSession(t) {
  const program = process.env.VELTARO_E2E_PROGRAM || fromEnvironment("VELTARO_PROGRAM");
  const logs = freshLogFolder();
  const root = mkdtempSync(join(tmpdir(), "veltaro-e2e-"));
  const folders = {
    root,
    appData: join(root, "appdata"),
    records: join(root, "stand-in-records"),
    data: join(root, "xdg-data"),
    config: join(root, "xdg-config"),
    cache: join(root, "xdg-cache"),
  };
  for (const folder of Object.values(folders)) mkdirSync(folder, { recursive: true });

  const runs = [];
  let display = null;
  let service = null;
  t.after(async () => {
    for (const programRun of runs) await programRun.stop();
    await service?.close();
    await display?.stop();
    rmSync(root, { recursive: true, force: true });
  });

  display = await startDisplay();
  service = await startStandInService({
    logFile: join(logs, "service-requests.jsonl"),
    recordsFolder: folders.records,
  });

  return {
    folders,
    service,
    // Options as launchProgram's: toolsFirst, childSignalIgnored.
    async launch(options = {}) {
      const programRun = await launchProgram({
        ...options,
        program,
        displayEnv: display.env,
        folders,
        outputFile: join(logs, `program-${runs.length + 1}.log`),
      });
      runs.push(programRun);
      return programRun;
    },
  };
}
