import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";
import { pageFiles } from "../support/page-files.js";

const mainScript = fileURLToPath(new URL("../../dev/preview/main.js", import.meta.url));
const folder = mkdtempSync(join(tmpdir(), "veltaro-preview-"));
const root = join(folder, "web");
let child;
let port;

before(async () => {
  mkdirSync(join(root, "assets"), { recursive: true });
  for (const [path, text] of [
    [pageFiles.page, "<!doctype html><title>page</title>"],
    [pageFiles.styleSheet, "body{}"],
    [pageFiles.bridgeModule, "export {}"],
  ]) {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), text);
  }
  writeFileSync(join(folder, "secret.txt"), "outside");
  symlinkSync(join(folder, "secret.txt"), join(root, "assets", "link.txt"));
  child = spawn(process.execPath, [mainScript, "--port", "0", "--root", root], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const [line] = await once(createInterface({ input: child.stdout }), "line");
  port = Number(/localhost:(\d+)/.exec(line)[1]);
});
after(() => {
  child.kill();
  rmSync(folder, { recursive: true, force: true });
});

// Sends the path as written: fetch would tidy away the dot segments under test.
function get(path, method = "GET") {
  return new Promise((resolve, reject) => {
    const outgoing = request({ host: "127.0.0.1", port, path, method }, (response) => {
      let body = "";
      response.on("data", (chunk) => (body += chunk));
      response.on("end", () =>
        resolve({ status: response.statusCode, headers: response.headers, body }),
      );
    });
    outgoing.on("error", reject);
    outgoing.end();
  });
}

test("the page files are served with their types, the page with its security policy", async () => {
  const cases = [
    ["/", "text/html", "<!doctype html>"],
    [pageFiles.page, "text/html", "<!doctype html>"],
    [pageFiles.styleSheet, "text/css", "body{}"],
    [pageFiles.bridgeModule, "text/javascript", "export {}"],
  ];
  for (const [path, type, start] of cases) {
    const reply = await get(path);
    assert.equal(reply.status, 200, path);
    assert.ok(reply.headers["content-type"].startsWith(type), path);
    assert.ok(reply.body.startsWith(start), path);
  }
  const page = await get(pageFiles.page);
  assert.match(
    page.headers["content-security-policy"],
    /connect-src 'self' http:\/\/localhost:4000 https:\/\/\*/,
  );
  assert.equal(
    (await get(pageFiles.bridgeModule)).headers["content-security-policy"],
    undefined,
  );
});

// The program's policy is compiled in; the preview keeps a copy for the browser.
function programPolicy() {
  const source = readFileSync(
    new URL("../../src/context/configuration.hpp", import.meta.url),
    "utf8",
  );
  const literals = /kContentSecurityPolicy =\s*((?:"[^"]*"\s*)+);/.exec(source)[1];
  return [...literals.matchAll(/"([^"]*)"/g)].map((match) => match[1]).join("");
}

test("the page's policy is the program's own", async () => {
  const page = await get(pageFiles.page);
  assert.equal(page.headers["content-security-policy"], programPolicy());
});

test("nothing outside the root is reachable", async () => {
  for (const path of [
    "/../secret.txt",
    "/assets/../../secret.txt",
    "/%2e%2e/secret.txt",
    "/assets/%2e%2e%2f%2e%2e%2fsecret.txt",
    "/assets/..%5c..%5csecret.txt",
    "/assets/link.txt",
    `${pageFiles.page}%00.css`,
    "/%zz",
    "/assets/",
    "/missing.html",
  ]) {
    const reply = await get(path);
    assert.equal(reply.status, 404, path);
    assert.ok(!reply.body.includes("outside"), path);
  }
});

test("only reading methods are answered", async () => {
  assert.equal((await get(pageFiles.page, "POST")).status, 405);
  const head = await get(pageFiles.page, "HEAD");
  assert.equal(head.status, 200);
  assert.equal(head.body, "");
});
