// The configure-time check that the page's sources exist, run as CMake runs it.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import { fileURLToPath } from "node:url";

const checkScript = fileURLToPath(new URL("../../web/page-sources.cmake", import.meta.url));
const folder = mkdtempSync(join(tmpdir(), "veltaro-page-sources-"));
after(() => rmSync(folder, { recursive: true, force: true }));

const styles = join(folder, "styles.css");
const main = join(folder, "main.js");
const missingStyles = join(folder, "gone", "styles.css");
const missingMain = join(folder, "gone", "main.js");
const aFolder = join(folder, "src");
writeFileSync(styles, "body{}");
writeFileSync(main, "");
mkdirSync(aFolder);

function check(files) {
  const run = spawnSync("cmake", [`-DVELTARO_PAGE_SOURCES=${files.join(";")}`, "-P", checkScript], {
    encoding: "utf8",
  });
  assert.equal(run.error, undefined, "cmake runs");
  // CMake wraps long messages; the words are what count.
  return { accepted: run.status === 0, message: run.stderr.replace(/\s+/g, " ") };
}

const cases = [
  { name: "every source present", files: [styles, main], refusal: null },
  {
    name: "the style sheet missing",
    files: [missingStyles, main],
    refusal: `The page source ${missingStyles} is missing; the page cannot be built without it`,
  },
  {
    name: "a folder in place of a file",
    files: [styles, aFolder],
    refusal: `The page source ${aFolder} is missing`,
  },
  {
    name: "two sources missing",
    files: [missingStyles, main, missingMain],
    refusal: `The page sources ${missingStyles}, ${missingMain} are missing; the page cannot be built without them`,
  },
];

for (const { name, files, refusal } of cases) {
  test(`${name}: ${refusal === null ? "accepted" : "refused, naming the file"}`, () => {
    const { accepted, message } = check(files);
    assert.equal(accepted, refusal === null, message);
    if (refusal !== null) assert.ok(message.includes(refusal), message);
  });
}
