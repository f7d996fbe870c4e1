// A person at the window, through xdotool: clicks where the screen shows the page's fields and
// buttons, types, and waits for what the page draws next.
import { sleep, startProcess, stopProcess } from "../../dev/processes/processes.js";
import { colours, dashboardButton, signInButton } from "./probe.mjs";
import { run } from "./processes.mjs";

const centre = (box) => ({
  x: Math.round(box.left + box.width / 2),
  y: Math.round(box.top + box.height / 2),
});

export class Person {
  constructor(probe, env) {
    this.probe = probe;
    this.env = env;
  }

  async #click({ x, y }) {
    await run("xdotool", ["mousemove", String(x), String(y), "click", "1"], { env: this.env });
  }

  async #type(text) {
    await run("xdotool", ["type", "--delay", "15", "--", text], { env: this.env });
  }

  async #expect(what, shape, waitMs) {
    const box = await this.probe.button(shape, waitMs);
    if (!box) throw new Error(`${what} did not appear within ${waitMs} ms`);
    return box;
  }

  // Fills in the sign-in form and presses "Create account"; resolves on the dashboard.
  async signUp(email, password) {
    const signIn = await this.#expect("the sign-in button", signInButton, 5000);
    // The two fields are the last two stretches of field colour above the button, down a
    // column just inside their left edge.
    const fields = await this.probe.column(
      signIn.left + 6,
      signIn.top - 320,
      signIn.top,
      colours.field,
      24,
    );
    if (fields.length < 2) throw new Error(`found ${fields.length} fields above the button`);
    const [emailField, passwordField] = fields.slice(-2);
    const fieldCentre = (run) => ({
      x: signIn.left + 40,
      y: Math.round((run.top + run.bottom) / 2),
    });
    await this.#click(fieldCentre(emailField));
    await sleep(100);
    await this.#type(email);
    await this.#click(fieldCentre(passwordField));
    await sleep(100);
    await this.#type(password);
    // "Create account" is the outlined button right below: between its first two border lines.
    const below = signIn.top + signIn.height;
    const borders = await this.probe.column(signIn.left + 24, below, below + 120, colours.border);
    if (borders.length < 2) throw new Error("no outlined button below the sign-in button");
    await this.#click({
      x: signIn.left + 24,
      y: Math.round((borders[0].bottom + borders[1].top) / 2),
    });
    await this.#expect("the dashboard's Connect button", dashboardButton(colours.primary), 20_000);
  }

  // Presses the button until the next one is drawn. A press the page missed is pressed again,
  // as a person would, when the same button is still there after a while; while neither is
  // drawn the page is busy, and the person waits.
  async #pressUntil(what, shape, nextShape, { timeoutMs = 30_000, patienceMs = 5000 } = {}) {
    const deadline = Date.now() + timeoutMs;
    let button = await this.#expect(what, shape, 10_000);
    for (;;) {
      if (button) await this.#click(centre(button));
      const next = await this.probe.button(nextShape, patienceMs);
      if (next) return next;
      if (Date.now() > deadline) throw new Error(`pressing ${what} drew nothing new`);
      button = await this.probe.button(shape);
    }
  }

  // Connect, wait for "Disconnect".
  async connect() {
    await this.#pressUntil("Connect", dashboardButton(colours.primary), dashboardButton(colours.danger));
  }

  // Connect, wait for "Disconnect", disconnect, wait for "Connect" again.
  async connectAndDisconnect() {
    await this.connect();
    await this.#pressUntil("Disconnect", dashboardButton(colours.danger), dashboardButton(colours.primary));
  }

  // Opens another window over the whole screen, as when the user works in another program, and
  // waits until the dashboard's button is no longer seen. Resolves to a function that closes it.
  async coverScreen(screen) {
    const cover = startProcess(
      "xmessage",
      ["-geometry", `${screen.width}x${screen.height}+0+0`, "-title", "cover", "Another window"],
      { env: this.env },
    );
    const uncover = () => stopProcess(cover);
    const deadline = Date.now() + 10_000;
    while (await this.probe.button(dashboardButton(colours.danger))) {
      if (Date.now() > deadline) {
        await uncover();
        throw new Error("another window did not cover the program's");
      }
      await sleep(200);
    }
    return uncover;
  }
}
