import { generateKeyPairSync } from "node:crypto";

// Only the server's public half is needed to issue a configuration; no
// private key is kept here.
export const serverPublicKey = "kG9dlelt8e0Eu1vqOKSK8tb7j1lxgsVCaiSko2xdQks=";

export const tunnelDns = "10.66.0.1";

// AmneziaWG junk-packet and header obfuscation; the server side has to use
// the same values, so they are fixed.
export const obfuscation = [
  ["Jc", 4],
  ["Jmin", 40],
  ["Jmax", 70],
  ["S1", 52],
  ["S2", 19],
  ["H1", 1165371821],
  ["H2", 2027446137],
  ["H3", 3581937902],
  ["H4", 924817395],
];

export const standInNote =
  "The Veltaro stand-in service has no live endpoint: this configuration is issued for testing and carries no traffic.";

// A fresh X25519 pair, both halves as the standard base64 of their 32 raw bytes.
export function generateWireGuardKeyPair() {
  const { publicKey, privateKey } = generateKeyPairSync("x25519");
  const raw = (key, field) => Buffer.from(key.export({ format: "jwk" })[field], "base64url");
  return {
    privateKey: raw(privateKey, "d").toString("base64"),
    publicKey: raw(publicKey, "x").toString("base64"),
  };
}

// Client addresses come from 10.66.0.0/16; .0.0 to .0.1 are the network and the DNS.
export function clientAddressFor(sequence) {
  const host = 2 + (sequence % (65536 - 3));
  return `10.66.${host >> 8}.${host & 0xff}`;
}

export function buildTunnelConfig({ location, stealth, address }) {
  const keys = generateWireGuardKeyPair();
  const lines = [
    "[Interface]",
    `PrivateKey = ${keys.privateKey}`,
    `Address = ${address}/32`,
    `DNS = ${tunnelDns}`,
  ];
  if (stealth) {
    for (const [key, value] of obfuscation) lines.push(`${key} = ${value}`);
  }
  lines.push(
    "",
    "[Peer]",
    `PublicKey = ${serverPublicKey}`,
    "AllowedIPs = 0.0.0.0/0, ::/0",
    `Endpoint = ${location.endpoint}`,
    "PersistentKeepalive = 25",
    "",
  );
  return {
    config: lines.join("\n"),
    address,
    client: stealth ? "amneziawg" : "wireguard",
    tunnelLive: false,
    note: standInNote,
    serverId: location.id,
  };
}
