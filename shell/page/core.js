// The shell's script bridge: calls a native command and settles with its answer.
// Inside the shell its initialisation script has defined window.__shellInternals, which
// carries the invoke key and the message channel; this module only shapes the call.

// Texts longer than this go to String.fromCharCode in pieces, within the argument limit.
const chunkSize = 0x8000;

function toBase64(bytes) {
  let binary = "";
  for (let start = 0; start < bytes.length; start += chunkSize) {
    binary += String.fromCharCode.apply(null, bytes.subarray(start, start + chunkSize));
  }
  return btoa(binary);
}

// Raw bytes (an ArrayBuffer or any typed array or DataView) travel as bytes, everything
// else as a JSON value.
function payloadOf(args) {
  if (args instanceof ArrayBuffer) return { bytes: toBase64(new Uint8Array(args)) };
  if (ArrayBuffer.isView(args)) {
    return { bytes: toBase64(new Uint8Array(args.buffer, args.byteOffset, args.byteLength)) };
  }
  return { args };
}

function shellInternals() {
  return typeof window === "object" && window !== null ? window.__shellInternals : undefined;
}

// Resolves with the command's answer, or fails with its error value (a text for every
// failure of the shell's own).
export function invoke(command, args = {}, options = {}) {
  const internals = shellInternals();
  if (internals === undefined) return Promise.reject("not running inside the shell");
  if (typeof command !== "string") return Promise.reject("the command name must be text");
  return internals.send(command, payloadOf(args), options.headers);
}
