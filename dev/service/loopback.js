import { createServer } from "node:http";

// Listens on both loopback addresses with one port, since "localhost" may
// resolve to either; a machine without IPv6 loopback is served on 127.0.0.1.
export async function listenOnLoopback(handler, port) {
  const servers = [];
  const listen = (host, wanted) =>
    new Promise((resolve, reject) => {
      const server = createServer(handler);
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
