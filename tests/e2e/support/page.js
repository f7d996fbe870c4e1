// What the page shows, read through the inspector: one expression per question, answered as
// plain data.
import { waitFor } from "./wait.js";

const text = (selector) =>
  `document.querySelector(${JSON.stringify(selector)})?.textContent.trim() ?? null`;

// Starts `expression` (a promise) in the page and waits for what it settles to:
// { value } or { error } with the failure as text.
export async function settleInPage(inspector, expression, options) {
  await inspector.evaluate(
    `(window.__check = undefined, Promise.resolve(${expression}).then(
       (value) => { window.__check = { value }; },
       (error) => { window.__check = { error: String(error) }; }), true)`,
  );
  return waitFor(
    `the page to settle ${expression}`,
    () => inspector.evaluate("window.__check ?? null"),
    options,
  );
}

export class PageReader {
  constructor(inspector) {
    this.inspector = inspector;
  }

  // "sign-in", "dashboard", or null before the first render.
  view() {
    return this.inspector.evaluate(
      `document.getElementById("loginForm") ? "sign-in" : document.querySelector(".dash") ? "dashboard" : null`,
    );
  }

  heroTitle() {
    return this.inspector.evaluate(text(".hero h2"));
  }

  heroText() {
    return this.inspector.evaluate(text(".hero"));
  }

  toggleButton() {
    return this.inspector.evaluate(text("#toggleBtn"));
  }

  errorLine() {
    return this.inspector.evaluate(text(".err"));
  }

  signedInAs() {
    return this.inspector.evaluate(
      `document.querySelector(".who")?.firstChild?.textContent.trim() ?? null`,
    );
  }

  locationOptions() {
    return this.inspector.evaluate(
      `[...document.querySelectorAll("#serverSel option")].map((o) => ({ value: o.value, text: o.textContent }))`,
    );
  }

  inputValue(selector) {
    return this.inspector.evaluate(
      `document.querySelector(${JSON.stringify(selector)})?.value ?? null`,
    );
  }

  // The element's box in the page's viewport, whether all of it is in view, whether it is
  // enabled, and its background colour as [r, g, b] (null when transparent).
  box(selector) {
    return this.inspector.evaluate(`(() => {
      const element = document.querySelector(${JSON.stringify(selector)});
      if (!element) return null;
      const { left, top, width, height } = element.getBoundingClientRect();
      const inView = width > 0 && height > 0 && left >= 0 && top >= 0 &&
        left + width <= innerWidth && top + height <= innerHeight;
      const colour = getComputedStyle(element).backgroundColor.match(/[\\d.]+/g).map(Number);
      const background = colour.length === 4 && colour[3] === 0 ? null : colour.slice(0, 3);
      return { left, top, width, height, inView, enabled: !element.disabled, background };
    })()`);
  }
}
