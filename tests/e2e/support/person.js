// A person at the program's window: pointer and keyboard through xdotool, eyes through
// screenshots. Where to point comes from the page's own layout, read through the inspector.
import { mkdirSync } from "node:fs";
import { dirname } from "node:path";
import { run } from "../../../dev/processes/processes.js";
import { waitFor } from "./wait.js";

export class Person {
  constructor({ env, windowId, page }) {
    this.env = env;
    this.windowId = String(windowId);
    this.page = page;
  }

  #xdotool(args) {
    return run("xdotool", args, { env: this.env });
  }

  // Clicks the middle of the element once it is in view and enabled.
  async click(selector) {
    const box = await waitFor(`${selector} in view and enabled`, async () => {
      const found = await this.page.box(selector);
      return found && found.inView && found.enabled ? found : null;
    });
    const x = Math.round(box.left + box.width / 2);
    const y = Math.round(box.top + box.height / 2);
    await this.#xdotool([
      "mousemove",
      "--window",
      this.windowId,
      String(x),
      String(y),
      "click",
      "1",
    ]);
  }

  // Turns the mouse wheel over the window until the element is wholly in view.
  async scrollIntoView(selector) {
    await waitFor(`${selector} scrolled into view`, async () => {
      const box = await this.page.box(selector);
      if (!box) return false;
      if (box.inView) return true;
      const button = box.top < 0 ? "4" : "5";
      await this.#xdotool(["mousemove", "--window", this.windowId, "240", "390", "click", button]);
      return false;
    });
  }

  async type(text) {
    await this.#xdotool(["type", "--delay", "20", "--", text]);
  }

  async press(key) {
    await this.#xdotool(["key", "--", key]);
  }

  // Clicks into a field, types into it and waits until the field holds the text.
  async fillIn(selector, text) {
    await this.click(selector);
    await waitFor(`${selector} focused`, () =>
      this.page.inspector.evaluate(
        `document.activeElement === document.querySelector(${JSON.stringify(selector)})`,
      ),
    );
    await this.type(text);
    await waitFor(
      `${selector} holding what was typed`,
      async () => (await this.page.inputValue(selector)) === text,
    );
  }

  async screenshot(file) {
    mkdirSync(dirname(file), { recursive: true });
    await run("import", ["-window", this.windowId, file], { env: this.env });
  }

  // A fingerprint of the pixels of the box in a screenshot: two shots that show the same
  // there have the same one.
  async pixelsSignature(file, { left, top, width, height }) {
    const area = `${Math.round(width)}x${Math.round(height)}+${Math.round(left)}+${Math.round(top)}`;
    const answer = await run("convert", [file, "-crop", area, "+repage", "-format", "%#", "info:"], {
      env: this.env,
    });
    return answer.trim();
  }

  // The colour on screen at a point of the window, as [r, g, b].
  async pixel(x, y) {
    const answer = await run(
      "import",
      [
        "-window",
        this.windowId,
        "-crop",
        `1x1+${Math.round(x)}+${Math.round(y)}`,
        "-depth",
        "8",
        "txt:-",
      ],
      { env: this.env },
    );
    const match = /^0,0: \((\d+),(\d+),(\d+)/m.exec(answer);
    if (!match) throw new Error(`no pixel in: ${answer}`);
    return match.slice(1, 4).map(Number);
  }

  // Waits until the element's background is on screen as the page styles it: the view has
  // been painted, not only laid out. The point is just inside its left edge, clear of its text.
  async waitUntilPainted(selector) {
    await waitFor(`${selector} painted on screen`, async () => {
      const box = await this.page.box(selector);
      if (!box || !box.inView || !box.background) return false;
      const seen = await this.pixel(box.left + 6, box.top + box.height / 2);
      return seen.every((channel, i) => Math.abs(channel - box.background[i]) <= 6);
    });
  }
}
