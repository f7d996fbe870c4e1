// The shell's initialisation script: runs in every page before any page script. The file is
// one function expression; the shell calls it with its parameters and injects the call.
//
// Everything the bridge relies on is taken now, while the page cannot have changed it yet;
// the internals object is frozen and fixed on the window, and the pending calls live in this
// closure, out of the page's reach.
(function (globalName, channelName, channelForm, invokeKey, osName, channelDataCommand) {
  "use strict";
  const defineProperty = Object.defineProperty;
  const freeze = Object.freeze;
  const createObject = Object.create;
  const apply = Reflect.apply;
  const hasOwnProperty = Object.prototype.hasOwnProperty;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const PromiseType = Promise;
  const Uint8ArrayType = Uint8Array;
  const decodeBase64 = atob;
  const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?:^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/;
  const testPattern = RegExp.prototype.test;
  const codeUnitAt = String.prototype.charCodeAt;

  // The channel that the host's engine offers the page: WebKit's script-message handler of the
  // channel's name ("webkit") or WebView2's web-message port ("webview").
  function engineChannel() {
    if (channelForm === "webkit") {
      const handlers = window.webkit && window.webkit.messageHandlers;
      return handlers ? handlers[channelName] : undefined;
    }
    if (channelForm === "webview") return window.chrome ? window.chrome.webview : undefined;
    return undefined;
  }
  const channel = engineChannel();
  const post = channel ? channel.postMessage.bind(channel) : null;

  const own = (object, name) => apply(hasOwnProperty, object, [name]);
  const pending = createObject(null);
  let nextId = 1;

  // The shell's JSON reader refuses text with a lone surrogate; such a call fails here.
  function wellFormed(key, value) {
    if (apply(testPattern, loneSurrogate, [key]) ||
        (typeof value === "string" && apply(testPattern, loneSurrogate, [value]))) {
      throw new TypeError("the arguments hold text with an unpaired surrogate");
    }
    return value;
  }

  function toArrayBuffer(base64) {
    const binary = decodeBase64(base64);
    const bytes = new Uint8ArrayType(binary.length);
    for (let i = 0; i < binary.length; i += 1) bytes[i] = apply(codeUnitAt, binary, [i]);
    return bytes.buffer;
  }

  // payload: {args: <JSON value>} or {bytes: <Base64 text>}; headers: {name: text} or absent.
  function send(command, payload, headers) {
    return new PromiseType(function (resolve, reject) {
      if (post === null) {
        reject("the shell's message channel is missing");
        return;
      }
      const id = nextId;
      nextId += 1;
      const message = { id: id, key: invokeKey, cmd: command };
      if (payload !== null && typeof payload === "object" && own(payload, "bytes")) {
        message.bytes = payload.bytes;
      } else {
        const args = payload !== null && typeof payload === "object" ? payload.args : undefined;
        message.args = args === undefined ? null : args;
      }
      if (headers !== undefined) message.headers = headers;
      let text;
      try {
        text = stringify(message, wellFormed);
      } catch (failure) {
        reject(failure instanceof Error ? failure.message : String(failure));
        return;
      }
      pending[id] = { resolve: resolve, reject: reject };
      post(text);
    });
  }

  // The shell's answer to one call: {id, ok, value} or {id, ok, bytes}, as JSON text.
  function settle(text) {
    let answer;
    try {
      answer = parse(text);
    } catch (failure) {
      return;
    }
    if (answer === null || typeof answer !== "object" || !own(answer, "id")) return;
    const id = answer.id;
    if (typeof id !== "number" || !own(pending, id)) return;
    const call = pending[id];
    delete pending[id];
    const value = own(answer, "bytes") ? toArrayBuffer(answer.bytes)
                : own(answer, "value") ? answer.value : null;
    if (own(answer, "ok") && answer.ok === true) call.resolve(value);
    else call.reject(value);
  }

  defineProperty(window, globalName, {
    value: freeze({
      invokeKey: invokeKey,
      osName: osName,
      channelDataCommand: channelDataCommand,
      send: freeze(send),
      settle: freeze(settle),
    }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})
