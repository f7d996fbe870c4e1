import { appendFileSync, writeFileSync } from "node:fs";

// Every request served, one JSON line each in the order they finished, so
// that a test can tell what the page asked for and when. Written
// synchronously: a reader sees every line as soon as the answer has gone.
export class RequestLog {
  #file;
  #sequence = 0;

  constructor(file) {
    this.#file = file;
    writeFileSync(file, "");
  }

  record({ received, method, path, status }) {
    const entry = { seq: ++this.#sequence, received, method, path, status };
    appendFileSync(this.#file, `${JSON.stringify(entry)}\n`);
  }
}
