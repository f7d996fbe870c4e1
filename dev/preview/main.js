#!/usr/bin/env node
// Serves the built page to an ordinary browser, in preview mode against the stand-in service.
//   node dev/preview/main.js [--port N] [--root FOLDER]
// The root defaults to build/web of this checkout; only files under it are served.
import { fileURLToPath } from "node:url";
import { closeOnSignals, serverCommandLine } from "../service/command-line.js";
import { listenOnLoopback } from "../service/loopback.js";
import { createStaticHandler } from "./static-files.js";

const defaultRoot = fileURLToPath(new URL("../../build/web", import.meta.url));

const { values, port, fail } = serverCommandLine("preview server", {
  defaultPort: 5185,
  options: { root: { type: "string", default: defaultRoot } },
});

try {
  const handler = await createStaticHandler(values.root);
  const server = await listenOnLoopback((request, response) => {
    handler(request, response).catch(() => response.destroy());
  }, port);
  console.log(`Veltaro preview serving ${values.root} on ${server.url}/index.html`);
  closeOnSignals(server);
} catch (error) {
  fail(error.message);
}
