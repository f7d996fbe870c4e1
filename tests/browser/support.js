// Drives the built page in Debian's chromium against the stand-in service
// (port 4000) and the preview server (port 5185), both started here.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { pageFiles } from "../support/page-files.js";

export const pageUrl = `http://localhost:5185${pageFiles.page}`;
export const serviceUrl = "http://localhost:4000";
export const viewport = { width: 480, height: 780 };

const repository = fileURLToPath(new URL("../..", import.meta.url));
const chromiumFlags = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

// The build folder comes from CTest; a hand run names it in the same variable.
export function buildFolder() {
  const folder = process.env.VELTARO_BUILD_DIR;
  if (!folder) throw new Error("VELTARO_BUILD_DIR is not set: run these tests through ctest");
  return folder;
}

export function screenshotPath(name) {
  const folder = join(buildFolder(), "browser-screenshots");
  mkdirSync(folder, { recursive: true });
  return join(folder, `${name}.png`);
}

async function startProgram(script, args) {
  const child = spawn(process.execPath, [join(repository, script), ...args], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (chunk) => (stderr += chunk));
  const lines = createInterface({ input: child.stdout });
  const ready = once(lines, "line");
  const exited = once(child, "exit").then(([code]) => {
    throw new Error(`${script} exited with ${code}: ${stderr.trim()}`);
  });
  await Promise.race([ready, exited]);
  return child;
}

// Another run on this machine may hold the port for a while; wait for it.
async function startServer(script, args) {
  const deadline = Date.now() + 120_000;
  for (;;) {
    try {
      return await startProgram(script, args);
    } catch (error) {
      if (!/EADDRINUSE/.test(error.message) || Date.now() > deadline) throw error;
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
  }
}

async function stopProgram(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  const exited = once(child, "exit");
  child.kill("SIGTERM");
  await exited;
}

// Starts both servers and the browser once for the test file; `stack.newPage()`
// gives a fresh page, so every test begins signed out with its own state.
export function useBrowserStack() {
  const stack = { browser: null, serviceLog: null, newPage: null, requests: null };
  const children = [];
  let scratch;
  before(async () => {
    scratch = mkdtempSync(join(tmpdir(), "veltaro-browser-"));
    stack.serviceLog = join(scratch, "service-requests.jsonl");
    const webFolder = join(buildFolder(), "web");
    children.push(
      await startServer("dev/service/main.js", ["--port", "4000", "--log", stack.serviceLog]),
    );
    children.push(
      await startServer("dev/preview/main.js", ["--port", "5185", "--root", webFolder]),
    );
    stack.browser = await chromium.launchPersistentContext(join(scratch, "profile"), {
      executablePath: "/usr/bin/chromium",
      headless: true,
      args: chromiumFlags,
      viewport,
    });
  });
  after(async () => {
    await stack.browser?.close();
    for (const child of children.reverse()) await stopProgram(child);
    if (scratch) rmSync(scratch, { recursive: true, force: true });
  });
  stack.newPage = async (t) => {
    const page = await stack.browser.newPage();
    const problems = [];
    page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
    page.on("console", (message) => {
      // The browser asks for a favicon on its own; the page has none.
      if (message.type() !== "error" || message.location().url.endsWith("/favicon.ico")) return;
      problems.push(`console: ${message.text()} (${message.location().url})`);
    });
    t.after(() => page.close());
    page.problems = problems;
    return page;
  };
  // What the service has served so far, as [method, path] pairs without preflights.
  stack.requests = () =>
    readFileSync(stack.serviceLog, "utf8")
      .split("\n")
      .filter((line) => line !== "")
      .map((line) => JSON.parse(line))
      .filter((entry) => entry.method !== "OPTIONS");
  return stack;
}

let accountCounter = 0;

export function freshEmail() {
  accountCounter += 1;
  return `user${process.pid}-${accountCounter}-${Date.now()}@example.com`;
}

export const password = "correct horse battery";

export async function fillCredentials(page, email, secret = password) {
  await page.fill("#email", email);
  await page.fill("#password", secret);
}

// Opens the page and waits for its first view, the sign-in form.
export async function openSignIn(page) {
  await page.goto(pageUrl);
  await page.waitForSelector("#loginForm");
}

// Creates an account through the page and waits for the dashboard.
export async function createAccount(page, email = freshEmail()) {
  await openSignIn(page);
  await fillCredentials(page, email);
  await page.click("#registerBtn");
  await page.waitForSelector(".dash");
  return email;
}

export async function heroTitle(page) {
  return page.textContent(".hero h2");
}

// Waits until the hero's title reads `text`.
export function waitForTitle(page, text) {
  return page.waitForFunction(
    (wanted) => document.querySelector(".hero h2")?.textContent === wanted,
    text,
  );
}
