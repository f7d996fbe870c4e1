import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";
import { FakeService, reply, replyText, serviceUrl } from "./support/page.js";

globalThis.VELTARO_SERVICE_URL = serviceUrl;
const { api, apiBaseUrl, ApiError, apiRequest, setAuthToken } = await import(
  "../../web/src/api.js"
);

const service = new FakeService();

beforeEach(() => {
  service.reset();
  setAuthToken(null);
});

describe("apiRequest", () => {
  test("takes its base URL from the build and joins the path without a separator", async () => {
    assert.equal(apiBaseUrl, "http://localhost:4000");
    service.on("GET", "/servers?x=<a b>", reply({}));
    await apiRequest("/servers?x=<a b>");
    assert.equal(service.requests[0].url, "http://localhost:4000/servers?x=<a b>");
  });

  test("a 2xx reply with an empty body resolves with an empty object", async () => {
    service.on("GET", "/servers", replyText("", 200));
    assert.deepEqual(await apiRequest("/servers"), {});
  });

  test("a 2xx reply resolves with its parsed body", async () => {
    service.on("POST", "/x", reply({ servers: [{ id: "a" }] }, 201));
    assert.deepEqual(await apiRequest("/x", { method: "POST" }), { servers: [{ id: "a" }] });
  });

  const refusals = [
    { name: "503 with an empty body", answer: replyText("", 503), message: "Request failed (503)", body: {} },
    { name: "400 with an empty error", answer: reply({ error: "" }, 400), message: "Request failed (400)", body: { error: "" } },
    { name: "401 with an error text", answer: reply({ error: "Wrong password" }, 401), message: "Wrong password", body: { error: "Wrong password" } },
    { name: "409 with an error that is no text", answer: reply({ error: { code: 7 } }, 409), message: "Request failed (409)", body: { error: { code: 7 } } },
    { name: "500 with a JSON null body", answer: replyText("null", 500), message: "Request failed (500)", body: null },
    { name: "302 (outside 2xx)", answer: reply({}, 302), message: "Request failed (302)", body: {} },
    { name: "199 (outside 2xx)", answer: reply({}, 199), message: "Request failed (199)", body: {} },
  ];
  for (const { name, answer, message, body } of refusals) {
    test(`a refusal, ${name}, fails with an ApiError`, async () => {
      service.on("GET", "/servers", answer);
      const failure = await apiRequest("/servers").catch((error) => error);
      assert.ok(failure instanceof ApiError);
      assert.ok(failure instanceof Error);
      assert.equal(failure.message, message);
      assert.equal(failure.status, answer.status);
      assert.deepEqual(failure.body, body);
    });
  }

  for (const status of [200, 500]) {
    test(`a ${status} reply that is not JSON fails with the parser's error, not an ApiError`, async () => {
      service.on("GET", "/servers", replyText("<html>oops</html>", status));
      const failure = await apiRequest("/servers").catch((error) => error);
      assert.ok(failure instanceof SyntaxError);
      assert.ok(!(failure instanceof ApiError));
      assert.doesNotMatch(failure.message, /Request failed/);
    });
  }

  test("a failure of fetch itself reaches the caller unchanged", async () => {
    const networkFailure = new TypeError("Failed to fetch");
    service.on("GET", "/servers", () => {
      throw networkFailure;
    });
    await assert.rejects(apiRequest("/servers"), (failure) => failure === networkFailure);
  });

  test("a GET sends Content-Type, no body and no other request option", async () => {
    service.on("GET", "/servers", reply({}));
    await apiRequest("/servers");
    const { init } = service.requests[0];
    assert.deepEqual(Object.keys(init), ["method", "headers"]);
    assert.equal(init.method, "GET");
    assert.deepEqual(init.headers, { "Content-Type": "application/json" });
  });

  test("the Authorization header is sent only while a non-empty token is held", async () => {
    service.on("GET", "/servers", reply({}));
    const authorizations = [];
    for (const token of [null, "tok<en>", "", "second", null]) {
      setAuthToken(token);
      await apiRequest("/servers");
      authorizations.push(service.requests.at(-1).headers.Authorization);
    }
    assert.deepEqual(authorizations, [undefined, "Bearer tok<en>", undefined, "Bearer second", undefined]);
  });
});

describe("api", () => {
  const calls = [
    { name: "login", call: () => api.login("a@b.co", " pw "), method: "POST", path: "/auth/login", body: '{"email":"a@b.co","password":" pw "}' },
    { name: "register", call: () => api.register("a@b.co", "pw"), method: "POST", path: "/auth/register", body: '{"email":"a@b.co","password":"pw"}' },
    { name: "servers", call: () => api.servers(), method: "GET", path: "/servers", body: undefined },
    { name: "connect, automatic choice", call: () => api.connect(null, true), method: "POST", path: "/vpn/connect", body: '{"stealth":true}' },
    { name: "connect, no arguments", call: () => api.connect(), method: "POST", path: "/vpn/connect", body: '{"stealth":false}' },
    { name: "connect, chosen server", call: () => api.connect("de-1", false), method: "POST", path: "/vpn/connect", body: '{"serverId":"de-1","stealth":false}' },
    { name: "disconnect", call: () => api.disconnect(), method: "POST", path: "/vpn/disconnect", body: undefined },
    {
      name: "assistant",
      call: () =>
        api.assistant("go", { vpn_connected: false, dns_protection: false, tracker_blocking: true, kill_switch: true }),
      method: "POST",
      path: "/ai/assistant",
      body: '{"message":"go","privacyState":{"vpn_connected":false,"dns_protection":false,"tracker_blocking":true,"kill_switch":true}}',
    },
  ];
  for (const { name, call, method, path, body } of calls) {
    test(`${name} sends ${method} ${path} with its body`, async () => {
      service.on(method, path, reply({ ok: true }));
      assert.deepEqual(await call(), { ok: true });
      const [request] = service.requests;
      assert.equal(request.method, method);
      assert.equal(request.path, path);
      assert.equal(request.body, body);
      assert.equal("body" in request.init, body !== undefined);
      assert.equal(request.headers["Content-Type"], "application/json");
    });
  }

  test("a failed disconnect rejects like any other request", async () => {
    service.on("POST", "/vpn/disconnect", replyText("", 502));
    await assert.rejects(api.disconnect(), { name: "ApiError", message: "Request failed (502)", status: 502 });
  });
});
