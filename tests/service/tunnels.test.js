import assert from "node:assert/strict";
import { createPrivateKey, createPublicKey } from "node:crypto";
import { test } from "node:test";
import {
  call,
  isWireGuardKey,
  parseWireGuardConfig,
  signedInToken,
  useService,
} from "./support.js";

const service = useService();

const obfuscationKeys = ["Jc", "Jmin", "Jmax", "S1", "S2", "H1", "H2", "H3", "H4"];

function section(sections, name) {
  const found = sections.filter((candidate) => candidate.name === name);
  assert.equal(found.length, 1, `one [${name}] section`);
  return Object.fromEntries(found[0].entries);
}

function publicKeyOf(privateKeyBase64) {
  const d = Buffer.from(privateKeyBase64, "base64").toString("base64url");
  const x25519 = createPrivateKey({ key: { kty: "OKP", crv: "X25519", d, x: "" }, format: "jwk" });
  return createPublicKey(x25519).export({ format: "jwk" }).x;
}

test("the signed-in endpoints refuse a missing, malformed or unknown token", async () => {
  const endpoints = [
    ["GET", "/servers"],
    ["POST", "/vpn/connect"],
    ["POST", "/vpn/disconnect"],
    ["POST", "/ai/assistant"],
  ];
  const headerCases = [
    {},
    { Authorization: "Bearer" },
    { Authorization: "Basic abc" },
    { Authorization: "Bearer nope" },
  ];
  for (const [method, path] of endpoints) {
    for (const headers of headerCases) {
      const body = method === "POST" ? { message: "connect" } : undefined;
      const reply = await call(service.url, method, path, { headers, body });
      assert.equal(reply.status, 401, `${method} ${path} ${JSON.stringify(headers)}`);
      assert.ok(reply.body.error);
    }
  }
});

test("the server list has about eight complete locations, some premium", async () => {
  const token = await signedInToken(service.url);
  const { status, body } = await call(service.url, "GET", "/servers", { token });
  assert.equal(status, 200);
  assert.ok(body.servers.length >= 6 && body.servers.length <= 10);
  for (const entry of body.servers) {
    assert.deepEqual(Object.keys(entry), ["id", "flag", "city", "country", "load", "tier"]);
    for (const key of ["id", "flag", "city", "country", "tier"])
      assert.equal(typeof entry[key], "string");
    assert.ok(entry.load >= 0 && entry.load <= 1);
  }
  assert.equal(new Set(body.servers.map((entry) => entry.id)).size, body.servers.length);
  assert.ok(body.servers.some((entry) => entry.tier === "premium"));
  assert.ok(body.servers.some((entry) => entry.tier !== "premium"));
});

test("a connect issues a complete WireGuard configuration with a valid fresh key pair", async () => {
  const token = await signedInToken(service.url);
  const { status, body } = await call(service.url, "POST", "/vpn/connect", {
    token,
    body: { stealth: false },
  });
  assert.equal(status, 200);
  assert.equal(body.client, "wireguard");
  assert.equal(body.tunnelLive, false);
  assert.match(body.note, /stand-in/);
  assert.match(body.note, /no live endpoint/);

  const sections = parseWireGuardConfig(body.config);
  assert.deepEqual(
    sections.map((entry) => entry.name),
    ["Interface", "Peer"],
  );
  const iface = section(sections, "Interface");
  const peer = section(sections, "Peer");
  assert.deepEqual(Object.keys(iface), ["PrivateKey", "Address", "DNS"]);
  assert.ok(isWireGuardKey(iface.PrivateKey));
  assert.equal(iface.Address, `${body.address}/32`);
  assert.match(iface.DNS, /^\d+\.\d+\.\d+\.\d+$/);
  assert.ok(isWireGuardKey(peer.PublicKey));
  assert.notEqual(
    publicKeyOf(iface.PrivateKey),
    Buffer.from(peer.PublicKey, "base64").toString("base64url"),
  );
  assert.equal(peer.AllowedIPs, "0.0.0.0/0, ::/0");
  assert.match(peer.Endpoint, /^\d+\.\d+\.\d+\.\d+:\d+$/);
  // The private key is a real X25519 key: node derives its public half.
  assert.equal(Buffer.from(publicKeyOf(iface.PrivateKey), "base64url").length, 32);
});

test("every connect gets its own client key and address; the server key stays", async () => {
  const token = await signedInToken(service.url);
  const first = await call(service.url, "POST", "/vpn/connect", {
    token,
    body: { stealth: false },
  });
  const second = await call(service.url, "POST", "/vpn/connect", {
    token,
    body: { stealth: false },
  });
  const [a, b] = [first, second].map((reply) => parseWireGuardConfig(reply.body.config));
  assert.notEqual(section(a, "Interface").PrivateKey, section(b, "Interface").PrivateKey);
  assert.notEqual(first.body.address, second.body.address);
  assert.equal(section(a, "Peer").PublicKey, section(b, "Peer").PublicKey);
});

test("the automatic choice takes the least-loaded location; a chosen one is used as given", async () => {
  const token = await signedInToken(service.url);
  const { body: list } = await call(service.url, "GET", "/servers", { token });
  const leastLoaded = list.servers.reduce((best, entry) => (entry.load < best.load ? entry : best));
  const busiest = list.servers.reduce((best, entry) => (entry.load > best.load ? entry : best));

  const endpointFor = async (body) => {
    const reply = await call(service.url, "POST", "/vpn/connect", { token, body });
    assert.equal(reply.status, 200);
    return section(parseWireGuardConfig(reply.body.config), "Peer").Endpoint;
  };
  const automatic = await endpointFor({ stealth: false });
  assert.equal(automatic, await endpointFor({ serverId: leastLoaded.id, stealth: false }));
  assert.notEqual(automatic, await endpointFor({ serverId: busiest.id, stealth: false }));
  // An empty body is the automatic choice without stealth.
  assert.equal(automatic, await endpointFor({}));
});

test("stealth adds the AmneziaWG obfuscation fields to the interface", async () => {
  const token = await signedInToken(service.url);
  const { body } = await call(service.url, "POST", "/vpn/connect", {
    token,
    body: { stealth: true },
  });
  assert.equal(body.client, "amneziawg");
  const iface = section(parseWireGuardConfig(body.config), "Interface");
  for (const key of obfuscationKeys) assert.match(iface[key] ?? "", /^\d+$/, key);
  assert.ok(Number(iface.Jmin) < Number(iface.Jmax));
  const headers = ["H1", "H2", "H3", "H4"].map((key) => Number(iface[key]));
  assert.equal(new Set(headers).size, 4);
  assert.ok(headers.every((value) => value > 4 && value < 2 ** 32));

  const plain = await call(service.url, "POST", "/vpn/connect", {
    token,
    body: { stealth: false },
  });
  const plainInterface = section(parseWireGuardConfig(plain.body.config), "Interface");
  for (const key of obfuscationKeys) assert.equal(plainInterface[key], undefined, key);
});

test("a connect with a bad location or stealth value is a 400", async () => {
  const token = await signedInToken(service.url);
  for (const body of [
    { serverId: "xx-nowhere", stealth: false },
    { serverId: 7 },
    { stealth: "yes" },
  ]) {
    const reply = await call(service.url, "POST", "/vpn/connect", { token, body });
    assert.equal(reply.status, 400, JSON.stringify(body));
    assert.ok(reply.body.error);
  }
});

test("a disconnect without a body succeeds, connected or not", async () => {
  const token = await signedInToken(service.url);
  await call(service.url, "POST", "/vpn/connect", { token, body: { stealth: false } });
  const afterConnect = await call(service.url, "POST", "/vpn/disconnect", {
    token,
    headers: { "Content-Type": "application/json" },
  });
  assert.equal(afterConnect.status, 200);
  assert.equal(afterConnect.body.wasConnected, true);
  const again = await call(service.url, "POST", "/vpn/disconnect", { token });
  assert.equal(again.status, 200);
  assert.equal(again.body.wasConnected, false);
});
