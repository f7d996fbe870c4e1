// The configure-time check of the page's service address, run as CMake runs it.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const checkScript = fileURLToPath(new URL("../../web/service-url.cmake", import.meta.url));

function check(url) {
  const run = spawnSync("cmake", [`-DVELTARO_SERVICE_URL=${url}`, "-P", checkScript], { encoding: "utf8" });
  assert.equal(run.error, undefined, "cmake runs");
  // CMake wraps long messages; the words are what count.
  return { accepted: run.status === 0, message: run.stderr.replace(/\s+/g, " ") };
}

const trailingSlash = 'ends with "/"';
const notUsable = "is not an address the page can use: give an https:// origin (scheme and host, no path)";

const cases = [
  ["https://api.veltaro.app", null],
  ["https://api.example.com:8443", null],
  ["https://10.0.0.1", null],
  ["http://localhost:4000", null],
  ["https://api.example.com/", trailingSlash],
  ["http://localhost:4000/", trailingSlash],
  ["https://api.example.com//", trailingSlash],
  ["http://api.example.com", notUsable],
  ["http://localhost:5185", notUsable],
  ["http://127.0.0.1:4000", notUsable],
  ["https://api.example.com/v1", notUsable],
  ["https://api.example.com?x=1", notUsable],
  ["https://", notUsable],
  ['https://api.example.com"', notUsable],
  ["api.example.com", notUsable],
  ["", notUsable],
];

for (const [url, refusal] of cases) {
  test(`${JSON.stringify(url)} is ${refusal === null ? "accepted" : `refused: ${refusal}`}`, () => {
    const { accepted, message } = check(url);
    assert.equal(accepted, refusal === null, message);
    if (refusal !== null) {
      assert.ok(message.includes(refusal), message);
      assert.ok(message.includes(`VELTARO_SERVICE_URL "${url}"`), message);
    }
  });
}
