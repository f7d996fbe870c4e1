import assert from "node:assert/strict";
import { once } from "node:events";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { startService } from "../../dev/service/service.js";
import { call, signedInToken, useService } from "./support.js";

const service = useService();

function rawExchange(port, text) {
  return new Promise((resolve) => {
    const socket = connect(port, "127.0.0.1", () => socket.end(text));
    let answer = "";
    socket.on("data", (chunk) => (answer += chunk));
    socket.on("close", () => resolve(answer));
    socket.on("error", () => resolve(answer));
  });
}

test("bodies that are too large, not JSON or not an object answer 400", async () => {
  const token = await signedInToken(service.url);
  const json = { "Content-Type": "application/json" };
  const oversized = JSON.stringify({ email: "a@example.com", password: "x".repeat(64 * 1024) });
  const cases = [
    ["over 64 KiB", "/auth/register", oversized],
    ["cut-off JSON", "/auth/login", '{"email": "a@example.com"'],
    ["plain text", "/auth/register", "email=a@example.com"],
    ["an array", "/auth/register", "[]"],
    ["null", "/auth/login", "null"],
    ["a number", "/vpn/connect", "42"],
    ["not JSON, signed in", "/ai/assistant", "{message: connect}"],
  ];
  for (const [name, path, rawBody] of cases) {
    const reply = await call(service.url, "POST", path, { rawBody, headers: json, token });
    assert.equal(reply.status, 400, name);
    assert.equal(typeof reply.body.error, "string", name);
  }
});

test("a body just under the limit is read", async () => {
  const body = JSON.stringify({ email: "limit@example.com", password: "p".repeat(64 * 1024 - 60) });
  assert.ok(Buffer.byteLength(body) <= 64 * 1024);
  const reply = await call(service.url, "POST", "/auth/register", { rawBody: body });
  assert.equal(reply.status, 200);
});

test("unknown paths answer 404 and wrong methods 405, both with an error text", async () => {
  const cases = [
    ["GET", "/nothing", 404],
    ["GET", "/auth/login", 405],
    ["POST", "/servers", 405],
    ["DELETE", "/vpn/connect", 405],
  ];
  for (const [method, path, status] of cases) {
    const reply = await call(service.url, method, path);
    assert.equal(reply.status, status, `${method} ${path}`);
    assert.ok(reply.body.error);
  }
});

test("the page's origins get cross-origin answers and preflights", async () => {
  for (const origin of ["app://localhost", "http://app.localhost", "http://localhost:5185"]) {
    const preflight = await fetch(`${service.url}/vpn/connect`, {
      method: "OPTIONS",
      headers: {
        Origin: origin,
        "Access-Control-Request-Method": "POST",
        "Access-Control-Request-Headers": "authorization,content-type",
      },
    });
    assert.equal(preflight.status, 204, origin);
    assert.equal(preflight.headers.get("access-control-allow-origin"), origin);
    const allowed = preflight.headers.get("access-control-allow-headers").toLowerCase();
    assert.match(allowed, /authorization/);
    assert.match(allowed, /content-type/);
    assert.match(preflight.headers.get("access-control-allow-methods"), /POST/);

    // Refusals carry the headers too, so the page can read their error text.
    const refusal = await call(service.url, "POST", "/auth/login", {
      headers: { Origin: origin },
      body: {},
    });
    assert.equal(refusal.status, 400);
    assert.equal(refusal.headers.get("access-control-allow-origin"), origin);
  }
});

test("other origins get no cross-origin permission", async () => {
  for (const origin of [
    "http://localhost:5186",
    "https://evil.example",
    "null",
    "app://localhost.evil",
    "http://app.localhost.evil",
  ]) {
    const preflight = await fetch(`${service.url}/servers`, {
      method: "OPTIONS",
      headers: { Origin: origin, "Access-Control-Request-Method": "GET" },
    });
    assert.equal(preflight.headers.get("access-control-allow-origin"), null, origin);
    const plain = await call(service.url, "GET", "/servers", { headers: { Origin: origin } });
    assert.equal(plain.headers.get("access-control-allow-origin"), null, origin);
  }
});

test("garbage on the wire does not stop the service", async () => {
  const port = new URL(service.url).port;
  const inputs = [
    "NOT HTTP AT ALL\r\n\r\n",
    "POST /auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 99\r\n\r\n{",
    "POST /auth/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
    "GET /%zz%%/../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n",
    "POST /auth/register HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\n\xff\xfe\x00\x01",
  ];
  for (const input of inputs) await rawExchange(port, input);
  const reply = await call(service.url, "POST", "/auth/login", {
    body: { email: "a@example.com", password: "x" },
  });
  assert.equal(reply.status, 401);
});

test("a client that hangs up mid-body is logged as such, without a trace or a 500", async (t) => {
  const folder = mkdtempSync(join(tmpdir(), "veltaro-service-"));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  const logFile = join(folder, "requests.log");
  const own = await startService({ port: 0, logFile });
  t.after(() => own.close());
  const printed = [];
  t.mock.method(console, "error", (...parts) => printed.push(parts.join(" ")));

  // "100 Continue" says that the service has read the headers and waits for the body.
  const socket = connect(own.port, "127.0.0.1");
  socket.on("error", () => {});
  socket.write(
    "POST /auth/register HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
      "Content-Length: 100\r\nExpect: 100-continue\r\n\r\n",
  );
  await once(socket, "data");
  socket.write('{"email": "half');
  socket.destroy();

  const entries = async () => {
    for (const started = Date.now(); Date.now() - started < 5_000; await sleep(20)) {
      const lines = readFileSync(logFile, "utf8").split("\n").filter(Boolean);
      if (lines.length > 0) return lines.map((line) => JSON.parse(line));
    }
    return [];
  };
  assert.deepEqual(
    (await entries()).map(({ method, path, status }) => ({ method, path, status })),
    [{ method: "POST", path: "/auth/register", status: 499 }],
  );
  assert.deepEqual(printed, [
    "stand-in service: POST /auth/register: the connection closed before the request had been read",
  ]);
  // The service goes on serving.
  const reply = await call(own.url, "POST", "/auth/login", { body: {} });
  assert.equal(reply.status, 400);
});
