import { parseArgs } from "node:util";

// The command line both development servers share: a --port of their own default
// (0 picks a free one) beside their other options; a bad one ends the program with
// its name, the message and exit status 2.
export function serverCommandLine(programName, { defaultPort, options = {} }) {
  const fail = (message) => {
    console.error(`${programName}: ${message}`);
    process.exit(2);
  };
  let values;
  try {
    ({ values } = parseArgs({
      options: { port: { type: "string", default: String(defaultPort) }, ...options },
    }));
  } catch (error) {
    fail(error.message);
  }
  const port = Number(values.port);
  if (!Number.isInteger(port) || port < 0 || port > 65535) fail(`bad port "${values.port}"`);
  return { values, port, fail };
}

// Closes the server on SIGINT or SIGTERM and then ends with status 0.
export function closeOnSignals(server) {
  const stop = () => server.close().then(() => process.exit(0));
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}
