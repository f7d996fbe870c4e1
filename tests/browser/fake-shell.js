// A stand-in for the window shell inside the browser: the internals global
// defined before any page script, and the bridge module served in place of
// the shell's own. Answers are set per command: { value } resolves, { error }
// rejects with that text, as the shell passes a failed command's text.
import { pageFiles } from "../support/page-files.js";

const fakeBridgeModule = `
const shell = window.__fakeShell;
export async function invoke(command, args) {
 shell.calls.push({ command, args: JSON.parse(JSON.stringify(args)), keys: Object.keys(args) });
 const answer = shell.answers[command];
 if (answer === undefined) throw "the fake shell has no answer for " + command;
 if ("error" in answer) throw answer.error;
 return answer.value ?? null;
}
`;

export async function installFakeShell(page, answers) {
  await page.addInitScript((given) => {
    window.__shellInternals = {};
    window.__fakeShell = { answers: given, calls: [] };
  }, answers);
  await page.route(`**${pageFiles.bridgeModule}`, (route) =>
    route.fulfill({
      status: 200,
      contentType: "text/javascript; charset=utf-8",
      body: fakeBridgeModule,
    }),
  );
}

export function nativeCalls(page) {
  return page.evaluate(() => window.__fakeShell.calls);
}
