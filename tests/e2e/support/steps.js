// What a user does in the window, step by step, and the checks every run ends with.
import assert from "node:assert/strict";
import { waitFor } from "./wait.js";

export const credentials = { email: "ana.lind@example.com", password: "correct horse battery" };

async function typeCredentials({ person }, { email, password }) {
  await person.fillIn("#email", email);
  await person.fillIn("#password", password);
}

export async function createAccount(programRun, account = credentials) {
  await typeCredentials(programRun, account);
  await programRun.person.click("#registerBtn");
  await programRun.waitForView("dashboard");
}

// From the sign-in view at start: a new account, then the power button.
export async function createAccountAndConnect(programRun) {
  await programRun.waitForView("sign-in");
  await createAccount(programRun);
  await programRun.person.click("#powerBtn");
}

// Signs in with the keyboard: Enter in the password field submits the form.
export async function signIn(programRun, account = credentials) {
  await typeCredentials(programRun, account);
  await programRun.person.press("Return");
  await programRun.waitForView("dashboard");
}

export async function waitForHero(programRun, title, options) {
  await waitFor(
    `the dashboard to show "${title}"`,
    async () => (await programRun.page.heroTitle()) === title,
    options,
  );
}

// Closing the window ends the program with 0 and leaves none of its processes behind; the
// webview's helpers may take a moment to notice that their parent is gone.
export async function closeAndExpectCleanEnd(programRun) {
  await expectCleanEnd(programRun, await programRun.closeWindow());
}

// The program ended with 0, not by a signal, and left no process behind.
export async function expectCleanEnd(programRun, { code, signal }) {
  assert.equal(
    signal,
    null,
    `the program ended by signal ${signal}; its output: ${programRun.output()}`,
  );
  assert.equal(
    code,
    0,
    `exit code after closing the window; the program's output: ${programRun.output()}`,
  );
  let left = [];
  try {
    await waitFor(
      "no process of the program left",
      () => (left = programRun.leftovers()).length === 0,
      {
        timeoutMs: 10_000,
      },
    );
  } catch {
    const described = left.map(({ pid, command }) => `${pid} ${command}`).join(", ");
    assert.fail(`processes of the program left behind: ${described}`);
  }
}
