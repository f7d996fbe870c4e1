export const maximumBodyBytes = 64 * 1024;

export class RequestError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

// The connection ended before the request had been read (the client hung up, or was too slow
// and timed out): the client's doing, and nobody left to answer.
export class ClientClosedError extends Error {
  constructor() {
    super("the connection closed before the request had been read");
  }
}

// Reads the whole body and parses it as JSON; an empty body counts as an
// empty object. Past the limit the rest is drained unread, so the client
// still gets its answer.
export function readJsonBody(request) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    request.on("data", (chunk) => {
      size += chunk.length;
      if (size <= maximumBodyBytes) chunks.push(chunk);
    });
    // Node reports a client that hangs up mid-body as a reset; a close before the end is the same.
    request.on("error", (error) =>
      reject(error.code === "ECONNRESET" ? new ClientClosedError() : error),
    );
    request.on("close", () => {
      if (!request.complete) reject(new ClientClosedError());
    });
    request.on("end", () => {
      if (size > maximumBodyBytes) {
        reject(new RequestError(400, "The request body is larger than 64 KiB."));
        return;
      }
      const text = Buffer.concat(chunks).toString("utf8");
      if (text.trim() === "") {
        resolve({});
        return;
      }
      try {
        resolve(JSON.parse(text));
      } catch {
        reject(new RequestError(400, "The request body is not valid JSON."));
      }
    });
  });
}

export function requireObject(body) {
  if (body === null || typeof body !== "object" || Array.isArray(body)) {
    throw new RequestError(400, "The request body must be a JSON object.");
  }
  return body;
}

export function sendJson(response, status, value) {
  const text = JSON.stringify(value);
  response.writeHead(status, {
    "Content-Type": "application/json; charset=utf-8",
    "Content-Length": Buffer.byteLength(text),
    "Cache-Control": "no-store",
  });
  response.end(text);
}
