// One run of the real program on the test's display, with the stand-in tools first on its PATH
// and every folder it writes to inside the test's own folder.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { freeLoopbackPort, Inspector } from "./inspector.js";
import { PageReader } from "./page.js";
import { Person } from "./person.js";
import { hasEnded, run, startProcess, stopProcess } from "../../../dev/processes/processes.js";
import { processesMarkedBy } from "./processes.js";
import { pageFiles } from "../../support/page-files.js";
import { standInToolsFolder } from "./stand-ins.js";
import { finalFailure, waitFor, within } from "./wait.js";

export const pageUrl = `app://localhost${pageFiles.page}`;
export const windowTitle = "Veltaro";

export class ProgramRun {
  constructor({ child, env, outputFile }) {
    this.child = child;
    this.env = env;
    this.outputFile = outputFile;
    this.windowId = null;
    this.inspector = null;
    this.page = null;
    this.person = null;
  }

  output() {
    return existsSync(this.outputFile) ? readFileSync(this.outputFile, "utf8").trim() : "";
  }

  #failIfEnded() {
    if (hasEnded(this.child)) {
      const { code, signal, error } = this.child.endedWith ?? {};
      const how = error?.message ?? code ?? signal ?? this.child.exitCode ?? this.child.signalCode;
      throw finalFailure(`the program ended (${how}); its output: ${this.output()}`);
    }
  }

  async #findWindow() {
    this.#failIfEnded();
    const found = await run("xdotool", ["search", "--onlyvisible", "--name", `^${windowTitle}$`], {
      env: this.env,
    }).catch(() => "");
    const ids = found.split("\n").filter(Boolean);
    return ids.length === 1 ? ids[0] : null;
  }

  async waitForWindow(inspectorPort) {
    this.windowId = await waitFor(`one window titled ${windowTitle}`, () => this.#findWindow(), {
      timeoutMs: 30_000,
    });
    this.inspector = await Inspector.connect(inspectorPort, pageUrl);
    this.page = new PageReader(this.inspector);
    this.person = new Person({ env: this.env, windowId: this.windowId, page: this.page });
  }

  // Waits for a view, failing at once if the program ends meanwhile.
  async waitForView(name, options) {
    await waitFor(
      `the ${name} view`,
      async () => {
        this.#failIfEnded();
        return (await this.page.view()) === name;
      },
      options,
    );
  }

  // Closes the window as the window manager's close button would, and waits for the end.
  async closeWindow({ timeoutMs = 20_000 } = {}) {
    this.inspector?.close();
    await run("wmctrl", ["-i", "-c", this.windowId], { env: this.env });
    const ended = await within(timeoutMs, this.child.ended);
    if (!ended)
      throw new Error(`the program did not end within ${timeoutMs} ms of closing its window`);
    return ended;
  }

  // Processes of this run still there: anything in its process group or started with its
  // environment, such as the webview's helper processes.
  leftovers() {
    return processesMarkedBy(`APPDATA=${this.env.APPDATA}`, this.child.pid);
  }

  // Stops the program and whatever of it is left, each by its id.
  async stop() {
    this.inspector?.close();
    await stopProcess(this.child);
    for (const { pid } of this.leftovers()) {
      try {
        process.kill(pid, "SIGKILL");
      } catch {
        // Gone meanwhile.
      }
    }
  }
}

// `toolsFirst`: a folder of tools found before the stand-ins. `childSignalIgnored`: started as
// by a parent that ignores SIGCHLD, which the program inherits.
export async function launchProgram({
  program,
  displayEnv,
  folders,
  outputFile,
  toolsFirst = null,
  childSignalIgnored = false,
}) {
  const inspectorPort = await freeLoopbackPort();
  const env = {
    ...displayEnv,
    PATH: `${toolsFirst ? `${toolsFirst}:` : ""}${standInToolsFolder}:${process.env.PATH}`,
    VELTARO_STANDIN_DIR: folders.records,
    APPDATA: folders.appData,
    XDG_DATA_HOME: folders.data,
    XDG_CONFIG_HOME: folders.config,
    XDG_CACHE_HOME: folders.cache,
    WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${inspectorPort}`,
  };
  // Killed outright if the test process ends first: nothing of it may outlive the test.
  const [command, args] = childSignalIgnored
    ? ["/bin/sh", ["-c", 'trap "" CHLD; exec "$0"', program]]
    : [program, []];
  const child = startProcess(command, args, {
    env,
    outputFile,
    ownGroup: true,
    exitSignal: "SIGKILL",
  });
  const programRun = new ProgramRun({ child, env, outputFile });
  try {
    await programRun.waitForWindow(inspectorPort);
  } catch (failure) {
    await programRun.stop();
    throw failure;
  }
  return programRun;
}

export function tunnelConfigPath(folders) {
  return join(folders.appData, "Veltaro", "veltaro.conf");
}
