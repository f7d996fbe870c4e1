// The stand-ins the program meets: the Veltaro service at the address built into the page, run
// inside the test so that the test sees every answer it gave, and the tunnel tools' records.
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { listenOnLoopback } from "../../../dev/service/loopback.js";
import { RequestLog } from "../../../dev/service/request-log.js";
import { createServiceHandler, requestPath } from "../../../dev/service/service.js";
import { sleep } from "./wait.js";

export const repository = fileURLToPath(new URL("../../..", import.meta.url));
export const standInToolsFolder = join(repository, "dev", "tools");
export const servicePort = 4000;

// The tools' call log as argument lists: one entry per call, the tool's name first.
export function toolCalls(recordsFolder) {
  const file = join(recordsFolder, "calls.log");
  if (!existsSync(file)) return [];
  const unescape = (field) => field.replace(/\\(.)/g, (_, c) => ({ t: "\t", n: "\n" })[c] ?? c);
  return readFileSync(file, "utf8")
    .split("\n")
    .filter((line) => line !== "")
    .map((line) => line.split("\t").map(unescape));
}

export function installedTunnels(recordsFolder) {
  const file = join(recordsFolder, "installed");
  return existsSync(file) ? readFileSync(file, "utf8").split("\n").filter(Boolean) : [];
}

// Control files of the stand-in tools, such as "install-exit-code".
export function setToolControl(recordsFolder, name, value) {
  writeFileSync(join(recordsFolder, name), `${value}\n`);
}

// A folder to put first on the program's PATH (`toolsFirst`), holding a `tool` that takes
// `seconds` over each call, or only over calls whose first argument is `firstArgument`, before
// it hands the call to the stand-in of that name.
export function slowTool(root, tool, seconds, { firstArgument = null } = {}) {
  const folder = join(root, `slow-${tool}`);
  mkdirSync(folder, { recursive: true });
  const wait = `/bin/sleep ${seconds}`;
  const script = [
    "#!/bin/sh",
    firstArgument === null ? wait : `[ "$1" != '${firstArgument}' ] || ${wait}`,
    `exec '${join(standInToolsFolder, tool)}' "$@"`,
    "",
  ].join("\n");
  writeFileSync(join(folder, tool), script);
  chmodSync(join(folder, tool), 0o755);
  return folder;
}

// How many processes of `tool` the program runs now: its calls under way.
export function toolsRunning(programRun, tool) {
  return programRun.leftovers().filter(({ command }) => command === tool).length;
}

// Each request the service served, with its answer and the tool calls recorded by the time it
// arrived, which tells whether the page called a tool before or after it asked the service.
async function listenWithRecords({ logFile, recordsFolder }) {
  const handle = createServiceHandler({ requestLog: new RequestLog(logFile) });
  const requests = [];
  const service = await listenOnLoopback((request, response) => {
    const served = {
      method: request.method,
      path: requestPath(request),
      toolCallsBefore: toolCalls(recordsFolder),
      status: null,
      body: null,
    };
    requests.push(served);
    const end = response.end.bind(response);
    response.end = (chunk, ...rest) => {
      served.status = response.statusCode;
      if (chunk !== undefined && typeof chunk !== "function") {
        try {
          served.body = JSON.parse(String(chunk));
        } catch {
          served.body = String(chunk);
        }
      }
      return end(chunk, ...rest);
    };
    handle(request, response).catch(() => response.destroy());
  }, servicePort);
  return { ...service, requests };
}

// Another run on this machine may hold the port for a while; wait for it to be free.
export async function startStandInService(options, { timeoutMs = 120_000 } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    try {
      return await listenWithRecords(options);
    } catch (failure) {
      if (failure.code !== "EADDRINUSE" || Date.now() > deadline) throw failure;
      await sleep(500);
    }
  }
}
