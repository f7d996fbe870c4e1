// The two servers the page talks to: the stand-in service and, for Chromium, the preview server
// of build/web.
import { join } from "node:path";
import { sleep, startProcess, stopProcess } from "../../dev/processes/processes.js";

// A server is up once it says that it listens; one that ends first could not have the port.
async function startServer(repository, script, port, extraArgs = []) {
  const server = startProcess(
    process.execPath,
    [join(repository, script), "--port", String(port), ...extraArgs],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let said = "";
  const listening = new Promise((resolve) => {
    const hear = (chunk) => {
      said += chunk;
      if (said.includes(`http://localhost:${port}`)) resolve(true);
    };
    server.stdout.on("data", hear);
    server.stderr.on("data", hear);
  });
  const outcome = await Promise.race([listening, server.ended, sleep(20_000)]);
  if (outcome !== true) {
    await stopProcess(server);
    throw new Error(`${script} did not listen on port ${port}: ${said.trim()}`);
  }
  return server;
}

// A run elsewhere on the machine that did not take the lock may hold a port for a while.
async function startServerWhenFree(...args) {
  const deadline = Date.now() + 120_000;
  for (;;) {
    try {
      return await startServer(...args);
    } catch (failure) {
      if (!failure.message.includes("EADDRINUSE") || Date.now() > deadline) throw failure;
      await sleep(1000);
    }
  }
}

export async function startServers(repository, webFolder) {
  const service = await startServerWhenFree(repository, "dev/service/main.js", 4000);
  let preview;
  try {
    preview = await startServerWhenFree(repository, "dev/preview/main.js", 5185, [
      "--root",
      webFolder,
    ]);
  } catch (failure) {
    await stopProcess(service);
    throw failure;
  }
  return {
    pageUrl: "http://localhost:5185/index.html",
    async stop() {
      await stopProcess(preview);
      await stopProcess(service);
    },
  };
}
