// The program serves its page under the configured content security policy with the hashes of
// its two scripts: those scripts run, a script the policy does not list does not.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pageFiles } from "../support/page-files.js";
import { settleInPage } from "./support/page.js";
import { openSession } from "./support/session.js";
import { repository } from "./support/stand-ins.js";
import { closeAndExpectCleanEnd } from "./support/steps.js";

function configuredPolicy() {
  const source = readFileSync(join(repository, "src", "context", "configuration.hpp"), "utf8");
  const literals = /kContentSecurityPolicy =\s*((?:"[^"]*"\s*)+);/.exec(source)[1];
  return [...literals.matchAll(/"([^"]*)"/g)].map((match) => match[1]).join("");
}

function scriptHash(path) {
  const bytes = readFileSync(join(process.env.VELTARO_BUILD_DIR, "web", path));
  return `'sha256-${createHash("sha256").update(bytes).digest("base64")}'`;
}

const settle = (run, expression) => settleInPage(run.inspector, expression);

test("the page runs under its policy, with its own scripts and no other", async (t) => {
  const { launch } = await openSession(t);
  const run = await launch();
  // The application script drew the view: it ran under the policy.
  await run.waitForView("sign-in");

  const header = await settle(
    run,
    `fetch("${pageFiles.page}").then((answer) => answer.headers.get("content-security-policy"))`,
  );
  assert.deepEqual(header, {
    value:
      `${configuredPolicy()}; script-src 'self' ` +
      `${scriptHash(pageFiles.bridgeModule)} ${scriptHash(pageFiles.appScript)}`,
  });

  const inline = await settle(
    run,
    `new Promise((resolve) => {
       document.addEventListener("securitypolicyviolation",
         (event) => resolve({ blocked: event.violatedDirective }), { once: true });
       const script = document.createElement("script");
       script.textContent = "window.__unlisted = true";
       document.head.append(script);
       setTimeout(() => resolve({ ran: window.__unlisted === true }), 2000);
     })`,
  );
  assert.deepEqual(inline, { value: { blocked: "script-src-elem" } });

  await closeAndExpectCleanEnd(run);
});
