import assert from "node:assert/strict";
import { test } from "node:test";
import { call, useService } from "./support.js";

const service = useService();

test("registering gives a 32-byte token and the user, and the password then signs in", async () => {
  const registered = await call(service.url, "POST", "/auth/register", {
    body: { email: "newcomer@example.com", password: "long enough" },
  });
  assert.equal(registered.status, 200);
  assert.equal(Buffer.from(registered.body.token, "base64url").length, 32);
  assert.equal(registered.body.user.email, "newcomer@example.com");

  const login = await call(service.url, "POST", "/auth/login", {
    body: { email: "newcomer@example.com", password: "long enough" },
  });
  assert.equal(login.status, 200);
  assert.equal(login.body.user.email, "newcomer@example.com");
  assert.notEqual(login.body.token, registered.body.token);

  // The new session works for the signed-in endpoints.
  const servers = await call(service.url, "GET", "/servers", { token: login.body.token });
  assert.equal(servers.status, 200);
});

test("registration refusals carry a status and an error text", async () => {
  await call(service.url, "POST", "/auth/register", {
    body: { email: "taken@example.com", password: "password1" },
  });
  const cases = [
    { name: "no @", body: { email: "not-an-address", password: "password1" }, status: 400 },
    {
      name: "no domain dot",
      body: { email: "user@localhost", password: "password1" },
      status: 400,
    },
    {
      name: "blank inside",
      body: { email: "us er@example.com", password: "password1" },
      status: 400,
    },
    {
      name: "seven characters",
      body: { email: "short@example.com", password: "1234567" },
      status: 400,
    },
    { name: "e-mail missing", body: { password: "password1" }, status: 400 },
    {
      name: "password a number",
      body: { email: "num@example.com", password: 12345678 },
      status: 400,
    },
    {
      name: "existing account",
      body: { email: "taken@example.com", password: "password2" },
      status: 409,
    },
    {
      name: "existing, other case",
      body: { email: "Taken@Example.com", password: "password2" },
      status: 409,
    },
  ];
  for (const { name, body, status } of cases) {
    const reply = await call(service.url, "POST", "/auth/register", { body });
    assert.equal(reply.status, status, name);
    assert.equal(typeof reply.body.error, "string", name);
    assert.notEqual(reply.body.error, "", name);
    assert.equal(reply.body.token, undefined, name);
  }
});

test("exactly eight characters are enough", async () => {
  const reply = await call(service.url, "POST", "/auth/register", {
    body: { email: "eight@example.com", password: "12345678" },
  });
  assert.equal(reply.status, 200);
});

test("wrong credentials answer 401 alike for a wrong password and an unknown account", async () => {
  await call(service.url, "POST", "/auth/register", {
    body: { email: "known@example.com", password: "password1" },
  });
  const wrongPassword = await call(service.url, "POST", "/auth/login", {
    body: { email: "known@example.com", password: "password2" },
  });
  const unknown = await call(service.url, "POST", "/auth/login", {
    body: { email: "stranger@example.com", password: "password1" },
  });
  assert.equal(wrongPassword.status, 401);
  assert.equal(unknown.status, 401);
  assert.equal(wrongPassword.body.error, unknown.body.error);
});

test("signing in ignores the address's case but not the password's", async () => {
  await call(service.url, "POST", "/auth/register", {
    body: { email: "Mixed@Example.com", password: "CaseMatters" },
  });
  const lower = await call(service.url, "POST", "/auth/login", {
    body: { email: "mixed@example.com", password: "CaseMatters" },
  });
  assert.equal(lower.status, 200);
  const wrongCase = await call(service.url, "POST", "/auth/login", {
    body: { email: "mixed@example.com", password: "casematters" },
  });
  assert.equal(wrongCase.status, 401);
});

test("a sign-in without credentials is a 400", async () => {
  const reply = await call(service.url, "POST", "/auth/login", { body: {} });
  assert.equal(reply.status, 400);
  assert.ok(reply.body.error);
});
