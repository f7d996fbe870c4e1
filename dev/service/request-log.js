import { appendFileSync, writeFileSync } from "node:fs";

// Every request served, one JSON line each in the order they were answered, so
// that a test can tell what the page asked for and when. Written
// synchronously: a reader sees every line as soon as the answer has gone.
export class RequestLog {
  #file;
  #sequence = 0;
  #failed = false;

  constructor(file) {
    this.#file = file;
    writeFileSync(file, "");
  }

  record({ received, method, path, status }) {
    const entry = { seq: ++this.#sequence, received, method, path, status };
    try {
      appendFileSync(this.#file, `${JSON.stringify(entry)}\n`);
    } catch (error) {
      // A lost log line must not take the service down; say so once.
      if (!this.#failed) console.error(`stand-in service: cannot write the request log: ${error.message}`);
      this.#failed = true;
    }
  }
}
