#!/usr/bin/env node
// Serves the built page to an ordinary browser, in preview mode against the stand-in service.
//   node dev/preview/main.js [--port N] [--root FOLDER]
// The root defaults to build/web of this checkout; only files under it are served.
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { listenOnLoopback } from "../service/loopback.js";
import { createStaticHandler } from "./static-files.js";

const defaultPort = 5185;
const defaultRoot = fileURLToPath(new URL("../../build/web", import.meta.url));

function fail(message) {
  console.error(`preview server: ${message}`);
  process.exit(2);
}

let values;
try {
  ({ values } = parseArgs({
    options: {
      port: { type: "string", default: String(defaultPort) },
      root: { type: "string", default: defaultRoot },
    },
  }));
} catch (error) {
  fail(error.message);
}
const port = Number(values.port);
if (!Number.isInteger(port) || port < 0 || port > 65535) fail(`bad port "${values.port}"`);

try {
  const handler = await createStaticHandler(values.root);
  const server = await listenOnLoopback((request, response) => {
    handler(request, response).catch(() => response.destroy());
  }, port);
  console.log(`Veltaro preview serving ${values.root} on ${server.url}/index.html`);
  const stop = () => server.close().then(() => process.exit(0));
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
} catch (error) {
  fail(error.message);
}
