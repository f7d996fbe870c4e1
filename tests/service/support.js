import { after, before } from "node:test";
import { startService } from "../../dev/service/service.js";

// One stand-in on a free port for the test file that calls this.
export function useService() {
  const handle = { url: null };
  let service;
  before(async () => {
    service = await startService({ port: 0 });
    handle.url = service.url;
  });
  after(() => service.close());
  return handle;
}

export async function call(base, method, path, { body, rawBody, token, headers = {} } = {}) {
  const init = { method, headers: { ...headers } };
  if (body !== undefined) {
    init.body = JSON.stringify(body);
    init.headers["Content-Type"] = "application/json";
  }
  if (rawBody !== undefined) init.body = rawBody;
  if (token !== undefined) init.headers.Authorization = `Bearer ${token}`;
  const response = await fetch(base + path, init);
  const text = await response.text();
  return {
    status: response.status,
    headers: response.headers,
    body: text === "" ? null : JSON.parse(text),
  };
}

let accountCounter = 0;

export async function signedInToken(base) {
  accountCounter += 1;
  const reply = await call(base, "POST", "/auth/register", {
    body: { email: `tester${accountCounter}@example.com`, password: "correct horse" },
  });
  return reply.body.token;
}

// Splits a WireGuard configuration into its sections, each a list of
// [key, value] pairs; throws on a line that fits neither form.
export function parseWireGuardConfig(text) {
  const sections = [];
  for (const [index, raw] of text.split("\n").entries()) {
    const line = raw.trim();
    if (line === "" || line.startsWith("#")) continue;
    const header = /^\[(\w+)\]$/.exec(line);
    if (header) {
      sections.push({ name: header[1], entries: [] });
      continue;
    }
    const entry = /^(\w+)\s*=\s*(.+)$/.exec(line);
    if (!entry || sections.length === 0)
      throw new Error(`line ${index + 1} is not part of a section: ${raw}`);
    sections.at(-1).entries.push([entry[1], entry[2]]);
  }
  return sections;
}

export function isWireGuardKey(value) {
  return /^[A-Za-z0-9+/]{43}=$/.test(value) && Buffer.from(value, "base64").length === 32;
}
