// The stand-in service ends connections that would hold it: slow headers, a request that never
// ends, and connections past its cap. Short limits here, so that the tests need not wait long.
import assert from "node:assert/strict";
import { once } from "node:events";
import { connect } from "node:net";
import { after, before, test } from "node:test";
import { loopbackLimits } from "../../dev/service/loopback.js";
import { startService } from "../../dev/service/service.js";

const deadlineMs = 5_000;

function startWith(limits) {
  const handle = { port: null };
  let service;
  before(async () => {
    service = await startService({ port: 0, limits });
    handle.port = service.port;
  });
  after(() => service.close());
  return handle;
}

const timed = startWith({ headersTimeout: 300, requestTimeout: 600, checkInterval: 100 });
const capped = startWith({ maxConnections: 2 });

async function open(port, text = "") {
  const socket = connect(port, "127.0.0.1");
  await once(socket, "connect");
  socket.on("error", () => {});
  if (text) socket.write(text);
  return socket;
}

// Whether the service closed the connection before the deadline; the test's own end of it
// goes either way.
async function closedByTheService(socket) {
  const closed = new Promise((resolve) => socket.once("close", () => resolve(true)));
  socket.resume(); // an unread answer would hold the end back
  let timer;
  const waited = new Promise((resolve) => (timer = setTimeout(() => resolve(false), deadlineMs)));
  const result = await Promise.race([closed, waited]);
  clearTimeout(timer);
  socket.destroy();
  return result;
}

// One request on a connection of its own; the status line of the answer, or "" without one.
async function statusLine(port) {
  const socket = await open(port, "GET /servers HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  let answer = "";
  socket.on("data", (chunk) => (answer += chunk));
  await closedByTheService(socket);
  return answer.split("\r\n")[0];
}

test("a development server's limits suit a loopback server", () => {
  assert.ok(loopbackLimits.headersTimeout <= 30_000);
  assert.ok(loopbackLimits.requestTimeout >= loopbackLimits.headersTimeout);
  assert.ok(loopbackLimits.checkInterval <= loopbackLimits.headersTimeout);
  assert.ok(loopbackLimits.maxConnections >= 16 && loopbackLimits.maxConnections <= 1024);
});

test("a connection that never finishes its headers is closed", async () => {
  const socket = await open(timed.port, "GET /servers HTTP/1.1\r\nHost: x\r\nX-Slow: ");
  assert.ok(await closedByTheService(socket), `still open after ${deadlineMs} ms`);
});

test("a request whose body never ends is closed", async () => {
  const socket = await open(
    timed.port,
    "POST /auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"email\"",
  );
  assert.ok(await closedByTheService(socket), `still open after ${deadlineMs} ms`);
});

test("connections past the cap are closed at once, and served again once one ends", async () => {
  const held = [await open(capped.port), await open(capped.port)];
  assert.ok(await closedByTheService(await open(capped.port)), "a third connection was kept");
  held.pop().destroy();
  let line = "";
  for (const started = Date.now(); line === "" && Date.now() - started < deadlineMs; )
    line = await statusLine(capped.port);
  assert.equal(line, "HTTP/1.1 401 Unauthorized");
  held.pop().destroy();
});
