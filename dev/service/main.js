#!/usr/bin/env node
// The stand-in Veltaro service for the development run and the tests.
//   node dev/service/main.js [--port N] [--log FILE]
// --port 0 picks a free port; the line printed once listening names it.
import { parseArgs } from "node:util";
import { defaultPort, startService } from "./service.js";

function fail(message) {
  console.error(`stand-in service: ${message}`);
  process.exit(2);
}

let values;
try {
  ({ values } = parseArgs({
    options: { port: { type: "string", default: String(defaultPort) }, log: { type: "string" } },
  }));
} catch (error) {
  fail(error.message);
}
const port = Number(values.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) fail(`bad port "${values.port}"`);

try {
  const service = await startService({ port, logFile: values.log ?? null });
  console.log(`Veltaro stand-in service listening on ${service.url}`);
  const stop = () => service.close().then(() => process.exit(0));
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
} catch (error) {
  fail(error.message);
}
