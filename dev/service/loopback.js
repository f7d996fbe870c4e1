import { createServer } from "node:http";

// Limits for a development server on the loopback: a page and a test or two are its clients,
// so a connection that sends its headers or its request slowly, or one past the cap, is a
// fault to end rather than to wait for. Node checks the time-outs every checkInterval.
export const loopbackLimits = {
  headersTimeout: 10_000,
  requestTimeout: 30_000,
  checkInterval: 1_000,
  maxConnections: 64,
};

// Listens on both loopback addresses with one port, since "localhost" may
// resolve to either; a machine without IPv6 loopback is served on 127.0.0.1.
// `limits` replaces some of loopbackLimits (tests use short ones).
export async function listenOnLoopback(handler, port, limits = {}) {
  const { headersTimeout, requestTimeout, checkInterval, maxConnections } = {
    ...loopbackLimits,
    ...limits,
  };
  const servers = [];
  const listen = (host, wanted) =>
    new Promise((resolve, reject) => {
      const server = createServer(
        { headersTimeout, requestTimeout, connectionsCheckingInterval: checkInterval },
        handler,
      );
      server.maxConnections = maxConnections;
      server.once("error", reject);
      server.listen(wanted, host, () => {
        server.off("error", reject);
        servers.push(server);
        resolve(server.address().port);
      });
    });
  const close = () =>
    Promise.all(
      servers.map(
        (server) =>
          new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
          }),
      ),
    );
  const actualPort = await listen("127.0.0.1", port);
  try {
    await listen("::1", actualPort);
  } catch (error) {
    if (error.code !== "EADDRNOTAVAIL" && error.code !== "EAFNOSUPPORT") {
      await close();
      throw error;
    }
  }
  return { port: actualPort, url: `http://localhost:${actualPort}`, close };
}
