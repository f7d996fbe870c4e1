// A reader of the running program's page through WebKitGTK's remote inspector, which serves it
// when the program starts with WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:PORT. The tests only read
// the page through it (texts, positions, styles); input goes through the display, as a person's.
import { createServer } from "node:net";
import WebSocket from "ws";
import { waitFor } from "./wait.js";

export async function freeLoopbackPort() {
  const server = createServer();
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// The listing is an HTML page; each target's inspect button names its socket path.
async function pageSocketPath(port, pageUrl) {
  const response = await fetch(`http://127.0.0.1:${port}/`);
  const listing = await response.text();
  if (!listing.includes(pageUrl)) return null;
  return /\/socket\/\d+\/\d+\/WebPage/.exec(listing)?.[0] ?? null;
}

export class Inspector {
  #socket;
  #targetId = null;
  #nextId = 1;
  #pending = new Map(); // message id -> { resolve, reject }

  static async connect(port, pageUrl, { timeoutMs = 30_000 } = {}) {
    const path = await waitFor(
      `the inspector listing ${pageUrl}`,
      () => pageSocketPath(port, pageUrl),
      {
        timeoutMs,
      },
    );
    const inspector = new Inspector(new WebSocket(`ws://127.0.0.1:${port}${path}`));
    await waitFor("the inspector's page target", () => inspector.#targetId, { timeoutMs });
    return inspector;
  }

  constructor(socket) {
    this.#socket = socket;
    socket.on("message", (data) => this.#receive(JSON.parse(String(data))));
    socket.on("close", () => this.#failAll(new Error("the inspector connection closed")));
    socket.on("error", (error) => this.#failAll(new Error(`the inspector connection: ${error}`)));
  }

  #receive(message) {
    const { method, params } = message;
    if (method === "Target.targetCreated" && params.targetInfo.type === "page") {
      this.#targetId = params.targetInfo.targetId;
    } else if (method === "Target.didCommitProvisionalTarget") {
      this.#targetId = params.newTargetId;
    } else if (method === "Target.targetDestroyed" && params.targetId === this.#targetId) {
      this.#targetId = null;
    } else if (method === "Target.dispatchMessageFromTarget") {
      this.#settle(JSON.parse(params.message));
    } else if (message.error && this.#pending.has(message.id)) {
      this.#settle(message);
    }
  }

  #settle({ id, result, error }) {
    const call = this.#pending.get(id);
    if (!call) return;
    this.#pending.delete(id);
    if (error) call.reject(new Error(`inspector: ${error.message}`));
    else if (result.wasThrown) call.reject(new Error(`page: ${result.result.description}`));
    else call.resolve(result.result.value);
  }

  #failAll(failure) {
    for (const call of this.#pending.values()) call.reject(failure);
    this.#pending.clear();
  }

  // The value of `expression` in the page, passed as JSON.
  evaluate(expression) {
    if (this.#targetId === null) return Promise.reject(new Error("no page target"));
    // The inner message and the wrapper take ids from one counter, so an error answer to the
    // wrapper finds its call too.
    const id = this.#nextId++;
    const inner = { id, method: "Runtime.evaluate", params: { expression, returnByValue: true } };
    const outer = {
      id,
      method: "Target.sendMessageToTarget",
      params: { targetId: this.#targetId, message: JSON.stringify(inner) },
    };
    return new Promise((resolve, reject) => {
      this.#pending.set(id, { resolve, reject });
      this.#socket.send(JSON.stringify(outer));
    });
  }

  close() {
    this.#socket.close();
  }
}
