// The flows inside the window shell, with a fake script bridge.
import assert from "node:assert/strict";
import { afterEach, beforeEach, describe, mock, test } from "node:test";
import {
  deferred,
  expectConnectedAfter,
  loadPage,
  reply,
  replyText,
  scrolledIntoView,
  settle,
  toolExitedText,
  useFakeClock,
  view,
  watchRenders,
} from "./support/page.js";

const { state, setAuthToken, service, bridge, freshPage } = await loadPage({ insideShell: true });
const flows = await import("../../web/src/flows.js");

const issued = { config: "[Interface]\nPrivateKey = k\n", address: "10.8.0.2/32", client: "wireguard", tunnelLive: false, note: "stand-in" };

function signedIn() {
  state.user = { email: "ada@example.com" };
  setAuthToken("token-1");
}

// A connect whose service request is answered with `issued` and has been sent; its connect_vpn
// waits until `installed` is resolved.
async function startConnectHeldAtInstall() {
  service.on("POST", "/vpn/connect", reply(issued));
  const installed = deferred();
  bridge.on("connect_vpn", () => installed.promise);
  const connecting = flows.connectTunnel();
  await settle();
  return { connecting, installed };
}

// A connect that the service and the system both accept, waited through its 1200 ms minimum.
async function connectAccepted() {
  service.on("POST", "/vpn/connect", reply(issued));
  bridge.on("connect_vpn", () => null);
  const connecting = flows.connectTunnel();
  await settle();
  mock.timers.tick(1200);
  await connecting;
}

let clock;

beforeEach(() => {
  freshPage();
  clock = useFakeClock();
});

afterEach(() => clock.restore());

describe("startApp", () => {
  test("the sign-in view is drawn before the status answers; a tunnel found running shows once signed in", async () => {
    const status = deferred();
    bridge.on("vpn_status", () => status.promise);
    const started = flows.startApp();
    assert.ok(view().isSignIn);
    await settle();
    assert.deepEqual(bridge.calls, [{ command: "vpn_status", args: { name: "veltaro" } }]);

    // What the user types meanwhile stays: the answer does not draw the sign-in view again.
    document.getElementById("email").value = "ada@example.com";
    status.resolve("connected");
    await started;
    assert.equal(state.status, "connected");
    assert.equal(document.getElementById("email").value, "ada@example.com");

    service.on("POST", "/auth/login", reply({ token: "t", user: { email: "ada@example.com" } }));
    service.on("GET", "/servers", reply({ servers: [] }));
    document.getElementById("password").value = "secret-pw";
    await flows.submitCredentials("login");
    assert.equal(view().title, "Protected");
  });

  test("a sign-in while the start-up status is still out can be made, and its answer is drawn", async () => {
    const atStart = deferred();
    bridge.on("vpn_status", () => atStart.promise);
    const started = flows.startApp();
    service.on("POST", "/auth/login", reply({ token: "t", user: { email: "ada@example.com" } }));
    service.on("GET", "/servers", reply({ servers: [] }));
    document.getElementById("email").value = "ada@example.com";
    document.getElementById("password").value = "secret-pw";
    const signingIn = flows.submitCredentials("login");
    await settle();
    atStart.resolve("connected");
    await Promise.all([started, signingIn]);
    assert.equal(state.status, "connected");
    assert.equal(view().title, "Protected");
  });

  test("a connect started before the start-up status answers decides", async () => {
    const atStart = deferred();
    bridge.on("vpn_status", () => atStart.promise);
    const started = flows.startApp();
    signedIn();
    const { connecting, installed } = await startConnectHeldAtInstall();
    atStart.resolve("connected");
    await started;
    assert.equal(state.status, "connecting");
    bridge.on("vpn_status", () => "disconnected");
    installed.reject(toolExitedText);
    await connecting;
    assert.equal(state.status, "error");
  });

  for (const answer of ["disconnected", "Connected", " connected", null, { status: "connected" }]) {
    test(`the answer ${JSON.stringify(answer)} leaves the status disconnected`, async () => {
      bridge.on("vpn_status", () => answer);
      await flows.startApp();
      assert.equal(state.status, "disconnected");
      assert.ok(view().isSignIn);
    });
  }

  test("a failed vpn_status draws the sign-in view and shows nothing", async () => {
    bridge.on("vpn_status", () => {
      throw "the service control tool failed";
    });
    await flows.startApp();
    assert.equal(state.status, "disconnected");
    assert.equal(state.error, null);
    assert.ok(view().isSignIn);
    assert.equal(view().error, "");
  });
});

describe("connectTunnel", () => {
  beforeEach(signedIn);

  test("a connect that takes 300 ms stays connecting until 1200 ms after the service request", async () => {
    const answer = deferred();
    service.on("POST", "/vpn/connect", () => answer.promise);
    const connectDone = deferred();
    bridge.on("connect_vpn", () => connectDone.promise);

    const connecting = flows.connectTunnel();
    assert.equal(state.status, "connecting");
    assert.equal(view().title, "Connecting…");
    mock.timers.tick(100);
    answer.resolve(reply(issued));
    await settle();
    mock.timers.tick(200);
    connectDone.resolve(null);
    await expectConnectedAfter(connecting, 900);
  });

  test("a connect that takes 2 s turns connected as soon as the command has finished", async () => {
    const { connecting, installed } = await startConnectHeldAtInstall();
    mock.timers.tick(2000);
    installed.resolve(null);
    await settle();
    assert.equal(state.status, "connected");
    await connecting;
    assert.equal(view().title, "Protected");
  });

  test("the service request carries the chosen server and the stealth setting; connect_vpn gets the issued config", async () => {
    state.selectedServerId = "nl-2";
    state.settings.stealth = true;
    await connectAccepted();
    assert.equal(service.requestsTo("/vpn/connect")[0].body, '{"serverId":"nl-2","stealth":true}');
    assert.equal(service.requestsTo("/vpn/connect")[0].headers.Authorization, "Bearer token-1");
    assert.deepEqual(bridge.calls, [{ command: "connect_vpn", args: { config: issued.config, name: "veltaro" } }]);
    assert.deepEqual(Object.keys(bridge.calls[0].args), ["config", "name"]);
    assert.deepEqual(state.lastConfig, issued);
  });

  test("a failed service request shows at once, keeps the old lastConfig and calls no command", async () => {
    const earlier = { ...issued, address: "10.8.0.9/32" };
    state.lastConfig = earlier;
    state.error = "an old message";
    service.on("POST", "/vpn/connect", async () => {
      await new Promise((resolve) => setTimeout(resolve, 100));
      return reply({ error: "No capacity <here>" }, 503);
    });
    const connecting = flows.connectTunnel();
    assert.equal(state.error, null);
    mock.timers.tick(100);
    await settle();
    assert.equal(state.status, "error");
    await connecting;
    assert.equal(view().title, "Error");
    assert.equal(view().error, "No capacity <here>");
    assert.equal(state.lastConfig, earlier);
    assert.deepEqual(bridge.calls, []);
  });

  // After a failed connect_vpn the system says whether a tunnel runs: "connected" only for
  // exactly that answer; a status that cannot be read counts as none.
  const afterFailedInstall = [
    { answer: "disconnected", status: "error", title: "Error", toggle: "Connect" },
    { answer: "connected", status: "connected", title: "Protected", toggle: "Disconnect" },
    { answer: "Connected", status: "error", title: "Error", toggle: "Connect" },
    { answer: new Error("sc failed"), status: "error", title: "Error", toggle: "Connect" },
  ];
  for (const { answer, status, title, toggle } of afterFailedInstall) {
    test(`a failing connect_vpn shows its text, keeps the new lastConfig, and vpn_status ${answer} makes it ${status}`, async () => {
      service.on("POST", "/vpn/connect", reply(issued));
      bridge.on("connect_vpn", () => Promise.reject("wireguard.exe failed: exit status 1"));
      bridge.on("vpn_status", () => (answer instanceof Error ? Promise.reject(answer.message) : answer));
      await flows.connectTunnel();
      assert.deepEqual(bridge.commands(), ["connect_vpn", "vpn_status"]);
      assert.equal(state.status, status);
      assert.equal(view().title, title);
      assert.equal(view().error, "wireguard.exe failed: exit status 1");
      assert.deepEqual(state.lastConfig, issued);
      assert.equal(document.getElementById("toggleBtn").textContent, toggle);
    });
  }

  test("a failure brings the error line into view, nearest edge", async () => {
    service.on("POST", "/vpn/connect", replyText("", 502));
    await flows.connectTunnel();
    assert.deepEqual(scrolledIntoView, [{ element: view().root.querySelector("p.err"), options: { block: "nearest" } }]);
  });

  test("a success scrolls nothing", async () => {
    await connectAccepted();
    assert.deepEqual(scrolledIntoView, []);
  });

  // The minimum is timed on the monotonic clock: setting the wall clock neither ends it early
  // nor stretches it.
  for (const [name, jump] of [["forward by an hour", 3_600_000], ["back by an hour", -3_600_000]]) {
    test(`a wall clock set ${name} while connecting leaves the minimum at 1200 ms`, async () => {
      const { connecting, installed } = await startConnectHeldAtInstall();
      mock.timers.tick(300);
      clock.setWallClock(Date.now() + jump);
      installed.resolve(null);
      await expectConnectedAfter(connecting, 900);
    });
  }

  // Answers the service can send that are no tunnel configuration.
  for (const body of [{}, { config: 7 }, null, "x", []]) {
    test(`a connect answered ${JSON.stringify(body)} fails with a message and installs nothing`, async () => {
      const earlier = { ...issued, address: "10.8.0.9/32" };
      state.lastConfig = earlier;
      service.on("POST", "/vpn/connect", reply(body));
      await flows.connectTunnel();
      assert.equal(state.status, "error");
      assert.equal(view().error, "The service sent an unreadable tunnel configuration.");
      assert.equal(state.lastConfig, earlier);
      assert.deepEqual(bridge.calls, []);
    });
  }
});

describe("disconnectTunnel", () => {
  beforeEach(() => {
    signedIn();
    state.status = "connected";
    state.lastConfig = issued;
  });

  test("removes the tunnel, then tells the service", async () => {
    const order = [];
    bridge.on("disconnect_vpn", () => order.push("disconnect_vpn") && null);
    service.on("POST", "/vpn/disconnect", () => order.push("/vpn/disconnect") && reply({}));
    await flows.disconnectTunnel();
    assert.deepEqual(order, ["disconnect_vpn", "/vpn/disconnect"]);
    assert.deepEqual(bridge.calls[0].args, { name: "veltaro" });
    assert.equal(state.status, "disconnected");
    assert.equal(state.lastConfig, issued);
    assert.equal(view().title, "Not connected");
  });

  // After a failed removal the system says whether the tunnel still runs. Gone, the disconnect
  // is complete: the service hears of it and the failure is no news. Still running, or when
  // the status cannot be read, the page shows the tool's text and the service is not told.
  const removalFailed = "the tunnel service could not be removed";
  const afterFailedRemoval = [
    { answer: "connected", status: "connected", title: "Protected", error: removalFailed, told: 0 },
    { answer: "disconnected", status: "disconnected", title: "Not connected", error: "", told: 1 },
    { answer: new Error("sc failed"), status: "disconnected", title: "Not connected", error: removalFailed, told: 0 },
  ];
  for (const { answer, status, title, error, told } of afterFailedRemoval) {
    test(`a failing disconnect_vpn, then vpn_status ${answer}: the page shows ${title}, error "${error}"`, async () => {
      bridge.on("disconnect_vpn", () => Promise.reject(removalFailed));
      bridge.on("vpn_status", () => (answer instanceof Error ? Promise.reject(answer.message) : answer));
      service.on("POST", "/vpn/disconnect", reply({}));
      await flows.disconnectTunnel();
      assert.deepEqual(bridge.commands(), ["disconnect_vpn", "vpn_status"]);
      assert.equal(state.status, status);
      assert.equal(view().title, title);
      assert.equal(view().error, error);
      assert.equal(service.requestsTo("/vpn/disconnect").length, told);
      assert.equal(scrolledIntoView.length, error === "" ? 0 : 1);
    });
  }

  test("a failing /vpn/disconnect shows nothing and keeps an earlier message", async () => {
    state.error = "earlier message";
    bridge.on("disconnect_vpn", () => null);
    service.on("POST", "/vpn/disconnect", replyText("", 500));
    await flows.disconnectTunnel();
    assert.equal(state.status, "disconnected");
    assert.equal(view().error, "earlier message");
  });

  test("toggleConnection disconnects when connected and connects otherwise", async () => {
    bridge.on("disconnect_vpn", () => null);
    service.on("POST", "/vpn/disconnect", reply({}));
    await flows.toggleConnection();
    assert.deepEqual(bridge.commands(), ["disconnect_vpn"]);

    state.status = "error";
    service.on("POST", "/vpn/connect", replyText("", 500));
    await flows.toggleConnection();
    assert.equal(service.requestsTo("/vpn/connect").length, 1);
  });
});

describe("sign-in and sign-out", () => {
  beforeEach(() => {
    service.on("POST", "/auth/login", reply({ token: "tok-A", user: { email: "ada@example.com" } }));
    service.on("POST", "/auth/register", reply({ token: "tok-B", user: { email: "new@example.com" } }));
    service.on("GET", "/servers", reply({ servers: [{ id: "de-1", flag: "DE", city: "Berlin", country: "Germany", load: 0.2, tier: "free" }] }));
    state.error = "stale";
    flows.signOut();
  });

  function typeCredentials(email, password) {
    document.getElementById("email").value = email;
    document.getElementById("password").value = password;
  }

  for (const [mode, path, email] of [["login", "/auth/login", "ada@example.com"], ["register", "/auth/register", "new@example.com"]]) {
    test(`${mode} trims the e-mail, keeps the password as typed, loads the servers with the new token`, async () => {
      typeCredentials("  ada@example.com \t", "  pass word ");
      await flows.submitCredentials(mode);
      assert.equal(service.requests[0].path, path);
      assert.deepEqual(JSON.parse(service.requests[0].body), { email: "ada@example.com", password: "  pass word " });
      assert.equal(service.requests[1].path, "/servers");
      assert.equal(service.requests[1].headers.Authorization, mode === "login" ? "Bearer tok-A" : "Bearer tok-B");
      assert.ok(view().isDashboard);
      assert.equal(view().text(".who").startsWith(email), true);
      assert.equal(state.error, null);
      assert.equal(state.servers.length, 1);
    });
  }

  test("a refused sign-in draws the sign-in view anew with the message and empty fields", async () => {
    service.on("POST", "/auth/login", reply({ error: "Invalid credentials" }, 401));
    typeCredentials("ada@example.com", "wrong-password");
    await flows.submitCredentials("login");
    assert.equal(state.user, null);
    assert.ok(view().isSignIn);
    assert.equal(view().error, "Invalid credentials");
    assert.equal(document.getElementById("email").value, "");
    assert.equal(document.getElementById("password").value, "");
    assert.ok(document.getElementById("orgWrap").classList.contains("hidden"));
    assert.equal(service.requests.length, 1);
  });

  test("a failed server list still signs in and shows the message on the dashboard", async () => {
    service.on("GET", "/servers", replyText("", 503));
    typeCredentials("ada@example.com", "secret-pw");
    await flows.submitCredentials("login");
    assert.ok(view().isDashboard);
    assert.equal(view().error, "Request failed (503)");
    assert.deepEqual(state.servers, []);
    assert.equal(document.querySelectorAll("#serverSel option").length, 1);
  });

  test("sign-out while connected leaves the tunnel running; the next sign-in asks the system and shows it", async () => {
    typeCredentials("ada@example.com", "secret-pw");
    bridge.on("vpn_status", () => "disconnected");
    await flows.submitCredentials("login");
    assert.deepEqual(bridge.commands(), ["vpn_status"]);
    await connectAccepted();
    assert.equal(state.status, "connected");
    const requestsBefore = service.requests.length;

    flows.signOut();
    assert.ok(view().isSignIn);
    assert.equal(state.lastConfig, null);
    assert.deepEqual(bridge.commands(), ["vpn_status", "connect_vpn"]);
    assert.equal(service.requests.length, requestsBefore);

    await flows.loadServers();
    assert.equal(service.requests.at(-1).headers.Authorization, undefined);

    // The dashboard comes with the server list; the status when the system answers.
    const status = deferred();
    bridge.on("vpn_status", () => status.promise);
    typeCredentials("ada@example.com", "secret-pw");
    const signingIn = flows.submitCredentials("login");
    await settle();
    assert.equal(view().title, "Not connected");
    status.resolve("connected");
    await signingIn;
    assert.deepEqual(bridge.commands(), ["vpn_status", "connect_vpn", "vpn_status"]);
    assert.equal(state.status, "connected");
    assert.equal(view().title, "Protected");
    assert.equal(document.getElementById("toggleBtn").textContent, "Disconnect");
  });

  // The status tool can take seconds, queued behind other commands: the dashboard comes with
  // the server list, and a running tunnel shows when the system answers.
  test("a sign-in draws the dashboard once the server list has loaded, and the status when it comes", async () => {
    const servers = deferred();
    const status = deferred();
    service.on("GET", "/servers", () => servers.promise);
    bridge.on("vpn_status", () => status.promise);
    typeCredentials("ada@example.com", "secret-pw");
    const signingIn = flows.submitCredentials("login");
    await settle();
    assert.ok(view().isSignIn);
    assert.deepEqual(bridge.commands(), ["vpn_status"]);

    servers.resolve(reply({ servers: [{ id: "nl-2", flag: "NL", city: "Amsterdam", country: "Netherlands", load: 0.4, tier: "free" }] }));
    await settle();
    assert.equal(view().title, "Not connected");
    assert.equal(document.querySelectorAll("#serverSel option").length, 2);

    status.resolve("connected");
    await signingIn;
    assert.equal(view().title, "Protected");
    assert.equal(document.getElementById("toggleBtn").textContent, "Disconnect");
    assert.equal(document.querySelectorAll("#serverSel option").length, 2);
  });

  test("a status that comes while the server list loads draws no dashboard before the list", async () => {
    const servers = deferred();
    const readings = [deferred(), deferred()];
    bridge.on("vpn_status", () => readings[bridge.commands().length - 1].promise);
    const started = flows.startApp();
    service.on("GET", "/servers", () => servers.promise);
    typeCredentials("ada@example.com", "secret-pw");
    const signingIn = flows.submitCredentials("login");
    await settle();
    for (const reading of readings) {
      reading.resolve("connected");
      await settle();
      assert.ok(view().isSignIn);
    }
    await started;
    servers.resolve(reply({ servers: [] }));
    await signingIn;
    assert.equal(view().title, "Protected");
  });

  // "Create account" pressed twice: the first registration succeeds, the second is refused, the
  // account existing by then. In whichever order the answers come, the dashboard shows no error.
  for (const refusalFirst of [false, true]) {
    test(`"Create account" pressed twice, the refusal answered ${refusalFirst ? "first" : "last"}: no error on the dashboard`, async () => {
      const answers = [deferred(), deferred()];
      service.on("POST", "/auth/register", () => answers[service.requestsTo("/auth/register").length - 1].promise);
      bridge.on("vpn_status", () => "disconnected");
      const exists = "An account with this e-mail address already exists.";
      typeCredentials("new@example.com", "secret-pw");
      document.getElementById("registerBtn").click();
      document.getElementById("registerBtn").click();
      await settle();
      assert.equal(service.requestsTo("/auth/register").length, 2);
      const accept = () => answers[0].resolve(reply({ token: "tok-B", user: { email: "new@example.com" } }));
      const refuse = () => answers[1].resolve(reply({ error: exists }, 409));

      let renders = null;
      if (refusalFirst) {
        refuse();
        await settle();
        assert.equal(view().error, exists);
        accept();
      } else {
        accept();
        await settle();
        assert.ok(view().isDashboard);
        renders = watchRenders();
        refuse();
      }
      await settle();
      assert.ok(view().isDashboard);
      assert.equal(view().error, "");
      assert.equal(state.error, null);
      // What the accepted registration drew stands.
      if (renders) assert.equal(renders.count(), 0);
      renders?.stop();
    });
  }

  test("a sign-in whose status query fails keeps the status it had and shows nothing", async () => {
    bridge.on("vpn_status", () => Promise.reject("sc failed"));
    typeCredentials("ada@example.com", "secret-pw");
    await flows.submitCredentials("login");
    assert.ok(view().isDashboard);
    assert.equal(state.status, "disconnected");
    assert.equal(view().error, "");
  });

  // Answers the service can send that are no server list: each shows the message, keeps the
  // list held before, and leaves a dashboard that still works.
  for (const body of [{}, { servers: null }, { servers: [null] }, { servers: [{ id: "a" }, 3] }, "x", null]) {
    test(`a /servers answer of ${JSON.stringify(body)} shows a message and keeps the previous list`, async () => {
      const previous = [{ id: "se-1", flag: "SE", city: "Stockholm", country: "Sweden", load: 0.1, tier: "free" }];
      state.servers = previous;
      service.on("GET", "/servers", reply(body));
      bridge.on("vpn_status", () => "disconnected");
      typeCredentials("ada@example.com", "secret-pw");
      await flows.submitCredentials("login");
      assert.ok(view().isDashboard);
      assert.equal(view().error, "The service sent an unreadable server list.");
      assert.equal(state.servers, previous);
      assert.deepEqual([...document.querySelectorAll("#serverSel option")].map((option) => option.value), ["", "se-1"]);
      assert.deepEqual(scrolledIntoView.map(({ element }) => element), [view().root.querySelector("p.err")]);

      service.on("POST", "/vpn/connect", reply(issued));
      bridge.on("connect_vpn", () => null);
      document.getElementById("powerBtn").click();
      await settle();
      mock.timers.tick(1200);
      await settle();
      assert.equal(view().title, "Protected");
    });
  }

  for (const body of [{}, { token: "t" }, { token: "t", user: null }, { token: 5, user: {} }, "x", null]) {
    test(`a sign-in answered ${JSON.stringify(body)} stays signed out with a message`, async () => {
      service.on("POST", "/auth/login", reply(body));
      typeCredentials("ada@example.com", "secret-pw");
      await flows.submitCredentials("login");
      assert.equal(state.user, null);
      assert.ok(view().isSignIn);
      assert.equal(view().error, "The service sent an unreadable sign-in answer.");
      assert.deepEqual(service.requests.map((request) => request.path), ["/auth/login"]);
      assert.deepEqual(scrolledIntoView.map(({ element }) => element), [document.getElementById("err")]);
    });
  }

  test("sign-out after a failure keeps the message in the sign-in view until the next submission ends", async () => {
    signedIn();
    state.status = "connecting";
    service.on("POST", "/vpn/connect", reply({ error: "Server offline" }, 502));
    await flows.connectTunnel();
    flows.signOut();
    assert.equal(view().error, "Server offline");

    const answer = deferred();
    service.on("POST", "/auth/login", () => answer.promise);
    typeCredentials("ada@example.com", "secret-pw");
    const submitting = flows.submitCredentials("login");
    assert.equal(view().error, "Server offline");
    answer.resolve(reply({ error: "Invalid credentials" }, 401));
    await submitting;
    assert.equal(view().error, "Invalid credentials");
  });
});
