#!/usr/bin/env node
// The stand-in Veltaro service for the development run and the tests.
//   node dev/service/main.js [--port N] [--log FILE]
// --port 0 picks a free port; the line printed once listening names it.
import { closeOnSignals, serverCommandLine } from "./command-line.js";
import { defaultPort, startService } from "./service.js";

const { values, port, fail } = serverCommandLine("stand-in service", {
  defaultPort,
  options: { log: { type: "string" } },
});

try {
  const service = await startService({ port, logFile: values.log ?? null });
  console.log(`Veltaro stand-in service listening on ${service.url}`);
  closeOnSignals(service);
} catch (error) {
  fail(error.message);
}
