// The views in an ordinary browser (preview mode), with speech recognition present.
import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";
import { FakeRecognition, loadPage, reply, settle, view } from "./support/page.js";

const { state, service, freshPage } = await loadPage({
  insideShell: false,
  recognition: { SpeechRecognition: FakeRecognition },
});
const { render, renderServerOptions } = await import("../../web/src/views.js");
const { logoSvg } = await import("../../web/src/logo.js");

const hostile = '<img src=x onerror="window.hacked=1">&amp;';
const config = { config: "[Interface]\n", address: "10.8.0.2/32", client: "wireguard", tunnelLive: false, note: "No live endpoint" };

function server(overrides) {
  return { id: "de-1", flag: "🇩🇪", city: "Berlin", country: "Germany", load: 0.2, tier: "free", ...overrides };
}

function dashboard(changes = {}) {
  Object.assign(state, { user: { email: "ada@example.com" } }, changes);
  render();
  return view();
}

function optionsOf(markup) {
  const select = document.createElement("select");
  select.innerHTML = markup.text;
  return select;
}

function heroLines() {
  return [...view().root.querySelectorAll(".hero > p")].map((line) => [line.className, line.textContent]);
}

beforeEach(() => {
  freshPage();
  FakeRecognition.instances = [];
});

describe("sign-in view", () => {
  test("holds the brand and the form's fields in order, all empty, the organisation field hidden", () => {
    render();
    const { root } = view();
    assert.equal(root.children.length, 1);
    assert.equal(root.firstElementChild.className, "auth");
    assert.equal(root.querySelector(".brand h1").textContent, "Veltaro");
    assert.equal(root.querySelector(".brand p").textContent, "Enterprise-grade privacy.");
    const logo = root.querySelector(".brand span.logo svg");
    assert.equal(logo.getAttribute("width"), "46");
    assert.match(logo.getAttribute("style"), /color: #00A86B/);

    const form = root.querySelector("form#loginForm.card");
    const parts = [...form.children].map((child) => `${child.tagName.toLowerCase()}#${child.id}.${child.className}`);
    assert.deepEqual(parts, ["label#.", "label#.", "label#.ent", "div#orgWrap.hidden", "p#err.err", "button#loginBtn.btn primary", "button#registerBtn.btn ghost"]);
    assert.deepEqual(
      [...form.querySelectorAll("label")].map((label) => label.textContent),
      ["Email", "Password", " Enterprise sign-in (SSO)", "Organization domain"],
    );
    const email = form.querySelector("#email");
    assert.deepEqual([email.type, email.getAttribute("autocomplete"), email.required], ["email", "username", false]);
    assert.match(email.placeholder, /^[^@\s]+@[^@\s]+\.[a-z]+$/);
    const password = form.querySelector("#password");
    assert.deepEqual([password.type, password.getAttribute("autocomplete"), password.placeholder], ["password", "current-password", "••••••••"]);
    assert.equal(form.querySelector("#enterprise").type, "checkbox");
    assert.equal(form.querySelector("#org").type, "text");
    assert.ok(form.querySelector("#org").placeholder.length > 0);
    for (const input of form.querySelectorAll("input")) {
      if (input.type !== "checkbox") assert.equal(input.value, "");
      assert.equal(input.checked, false);
      assert.equal(input.hasAttribute("value"), false);
    }
    assert.deepEqual([form.querySelector("#loginBtn").type, form.querySelector("#loginBtn").textContent], ["submit", "Sign in"]);
    assert.deepEqual([form.querySelector("#registerBtn").type, form.querySelector("#registerBtn").textContent], ["button", "Create account"]);
    assert.equal(view().error, "");
  });

  test("the enterprise box shows and hides the organisation field and redraws nothing", () => {
    render();
    const form = document.getElementById("loginForm");
    const box = document.getElementById("enterprise");
    const orgWrap = document.getElementById("orgWrap");
    box.checked = true;
    box.dispatchEvent(new window.Event("change"));
    assert.equal(orgWrap.classList.contains("hidden"), false);
    box.checked = false;
    box.dispatchEvent(new window.Event("change"));
    assert.equal(orgWrap.classList.contains("hidden"), true);
    assert.equal(document.getElementById("loginForm"), form);
  });

  test("submitting the form (the Enter key's implicit submission) signs in and never registers", async () => {
    service.on("POST", "/auth/login", reply({ error: "Invalid credentials" }, 401));
    render();
    const form = document.getElementById("loginForm");
    // Enter in a field submits through the form's first submit button.
    assert.equal(form.querySelector('button[type="submit"]').id, "loginBtn");
    document.getElementById("email").value = "ada@example.com";
    document.getElementById("password").value = "secret-pw";
    let defaultPrevented = null;
    form.addEventListener("submit", (event) => (defaultPrevented = event.defaultPrevented));
    form.requestSubmit();
    await settle();
    assert.equal(defaultPrevented, true);
    assert.deepEqual(service.requests.map((request) => request.path), ["/auth/login"]);
    assert.equal(view().error, "Invalid credentials");
  });

  test("Create account registers without submitting the form", async () => {
    service.on("POST", "/auth/register", reply({ error: "Account exists" }, 409));
    render();
    let submitted = false;
    document.getElementById("loginForm").addEventListener("submit", () => (submitted = true));
    document.getElementById("email").value = "not-an-address";
    document.getElementById("registerBtn").click();
    await settle();
    assert.equal(submitted, false);
    assert.deepEqual(service.requests.map((request) => request.path), ["/auth/register"]);
    assert.equal(JSON.parse(service.requests[0].body).email, "not-an-address");
  });

  test("an error text with markup characters shows literally", () => {
    state.error = hostile;
    render();
    assert.equal(view().error, hostile);
    assert.equal(view().root.querySelector("img"), null);
  });
});

describe("server options", () => {
  test("Auto comes first, then each entry in the service's order with its line", () => {
    state.servers = [
      server({ id: "de-1", load: 0.375 }),
      server({ id: "jp-1", flag: "🇯🇵", city: "Tokyo", country: "Japan", load: 0.9, tier: "premium" }),
    ];
    const options = [...optionsOf(renderServerOptions()).options].map((option) => [option.value, option.textContent]);
    assert.deepEqual(options, [
      ["", "⚡ Auto — fastest (AI routing)"],
      ["de-1", "🇩🇪 Berlin, Germany — 38% load"],
      ["jp-1", "🇯🇵 Tokyo, Japan — 90% load ★"],
    ]);
  });

  for (const [load, percent] of [[0.375, 38], [0.285, 29], [0.005, 1], [0.004, 0], [0, 0], [1, 100], [0.999, 100]]) {
    test(`a load of ${load} shows as ${percent}%`, () => {
      state.servers = [server({ load })];
      assert.equal(optionsOf(renderServerOptions()).options[1].textContent, `🇩🇪 Berlin, Germany — ${percent}% load`);
    });
  }

  test("an empty list shows only Auto", () => {
    const select = optionsOf(renderServerOptions());
    assert.equal(select.options.length, 1);
    assert.equal(select.value, "");
  });

  const selections = [
    { name: "no choice", selected: null, ids: ["a", "b"], value: "" },
    { name: "an unmatched id", selected: "gone", ids: ["a", "b"], value: "" },
    { name: "a matching id", selected: "b", ids: ["a", "b"], value: "b" },
    { name: "a numeric id, compared as text", selected: "7", ids: [3, 7], value: "7" },
    { name: "an id that differs only in case", selected: "A", ids: ["a"], value: "" },
  ];
  for (const { name, selected, ids, value } of selections) {
    test(`with ${name} the list shows ${value || "Auto"}`, () => {
      state.servers = ids.map((id) => server({ id }));
      state.selectedServerId = selected;
      const select = optionsOf(renderServerOptions());
      assert.equal(select.value, value);
      assert.equal([...select.options].filter((option) => option.hasAttribute("selected")).length, value ? 1 : 0);
    });
  }

  test("markup in a city, flag or country and in an id stays text and attribute value", () => {
    const id = '"><script>window.hacked=1</script>';
    state.servers = [server({ id, flag: "<b>", city: hostile, country: "<i>x</i>" })];
    state.selectedServerId = id;
    const select = optionsOf(renderServerOptions());
    assert.equal(select.options.length, 2);
    assert.equal(select.options[1].value, id);
    assert.equal(select.value, id);
    assert.equal(select.options[1].textContent, `<b> ${hostile}, <i>x</i> — 20% load`);
    assert.equal(select.querySelector("script, img, b, i"), null);
  });
});

describe("dashboard", () => {
  test("the header holds the brand and the user's e-mail with Sign out", () => {
    const { root } = dashboard({ user: { email: hostile } });
    assert.equal(root.querySelector(".dash > header > .brand-row > span.logo.small svg").getAttribute("width"), "24");
    assert.equal(root.querySelector(".brand-row strong").textContent, "Veltaro");
    assert.equal(root.querySelector(".who").textContent, `${hostile} Sign out`);
    assert.equal(root.querySelector(".who button#logout.link").textContent, "Sign out");
    assert.equal(root.querySelector("img"), null);
  });

  // Preview mode: the browser preview holds whenever a configuration has been issued.
  const stealthConfig = { ...config, client: "amneziawg" };
  const preview = ["note", "Browser preview — config issued; open the Veltaro app for the live tunnel."];
  const prompt = ["muted", "Choose a location and connect"];
  const thinking = ["tagline thinking", "Securing your road"];
  const clear = ["tagline clear", "Your road is clear now — fly safe ✈"];
  const heroes = [
    { status: "disconnected", lastConfig: null, title: "Not connected", lines: [prompt] },
    { status: "disconnected", lastConfig: config, title: "Config ready", lines: [["muted", "10.8.0.2/32 · WireGuard"], preview] },
    { status: "connecting", lastConfig: null, title: "Connecting…", lines: [thinking] },
    { status: "connecting", lastConfig: config, title: "Connecting…", lines: [["muted", "10.8.0.2/32 · WireGuard"], thinking, preview] },
    { status: "connected", lastConfig: stealthConfig, title: "Protected", lines: [["muted", "10.8.0.2/32 · 🛡 Stealth (AmneziaWG)"], clear, preview] },
    { status: "error", lastConfig: null, title: "Error", lines: [prompt] },
    { status: "error", lastConfig: config, title: "Error", lines: [["muted", "10.8.0.2/32 · WireGuard"], preview] },
  ];
  for (const { status, lastConfig, title, lines } of heroes) {
    test(`${status} ${lastConfig ? "with" : "without"} a configuration: "${title}"`, () => {
      const { root } = dashboard({ status, lastConfig });
      assert.equal(view().title, title);
      assert.deepEqual(heroLines(), lines);
      assert.equal(root.querySelector("section.hero").className, `hero ${status}`);
    });
  }

  const buttons = [
    { status: "disconnected", text: "Connect", style: "primary", disabled: false },
    { status: "connecting", text: "Connecting…", style: "primary", disabled: true },
    { status: "connected", text: "Disconnect", style: "danger", disabled: false },
    { status: "error", text: "Connect", style: "primary", disabled: false },
  ];
  for (const { status, text, style, disabled } of buttons) {
    test(`${status}: the power and toggle buttons`, () => {
      const { root } = dashboard({ status });
      const power = root.querySelector("#powerBtn");
      assert.equal(power.className, `power ${status}`);
      assert.equal(power.disabled, disabled);
      assert.deepEqual([...power.children].map((child) => child.tagName.toLowerCase()), ["span", "svg"]);
      assert.equal(power.firstElementChild.className, "dial-ring");
      assert.equal(power.firstElementChild.childNodes.length, 0);
      assert.equal(power.querySelector("svg").getAttribute("width"), "88");
      assert.match(power.querySelector("svg").getAttribute("style"), /color: currentColor/);
      const toggle = root.querySelector("section.card #toggleBtn");
      assert.deepEqual([toggle.textContent, toggle.className, toggle.disabled], [text, `btn ${style}`, disabled]);
      assert.equal(root.querySelector("#micBtn").disabled, false);
    });
  }

  test("the location card holds the list inside its label", () => {
    const { root } = dashboard({ servers: [server({})] });
    const label = root.querySelector("section.card > label");
    assert.equal(label.firstChild.textContent, "Location");
    assert.equal(label.querySelector("select#serverSel").options.length, 2);
  });

  test("a choice in the location list writes the state without redrawing; Auto writes null", () => {
    const { root } = dashboard({ servers: [server({ id: "de-1" })] });
    const dash = root.firstElementChild;
    const select = document.getElementById("serverSel");
    select.value = "de-1";
    select.dispatchEvent(new window.Event("change"));
    assert.equal(state.selectedServerId, "de-1");
    select.value = "";
    select.dispatchEvent(new window.Event("change"));
    assert.equal(state.selectedServerId, null);
    assert.equal(root.firstElementChild, dash);
  });

  test("the advanced switches in order, checked from the settings, written back without redrawing", () => {
    const { root } = dashboard({});
    state.settings.stealth = true;
    state.settings.killSwitch = false;
    render();
    const switches = [...root.querySelectorAll("section.card label.switch")];
    assert.equal(root.querySelector("section.card h3").textContent, "Advanced");
    assert.deepEqual(
      switches.map((row) => [row.querySelector("input").id, row.querySelector("span").firstChild.textContent, row.querySelector("span small").textContent, row.querySelector("input").checked]),
      [
        ["stealth", "🛡 Stealth mode ", "Censorship-resistant (AmneziaWG) — use behind the Great Firewall / China, Iran, Russia", true],
        ["killSwitch", "Kill switch ", "Block traffic if the tunnel drops", false],
        ["autoConnect", "Auto-connect ", "Connect on launch", false],
      ],
    );
    const dash = root.firstElementChild;
    for (const id of ["stealth", "killSwitch", "autoConnect"]) {
      const box = document.getElementById(id);
      box.checked = !box.checked;
      box.dispatchEvent(new window.Event("change"));
    }
    assert.deepEqual({ ...state.settings }, { killSwitch: true, autoConnect: true, stealth: false });
    assert.equal(root.firstElementChild, dash);
  });

  for (const [tunnelLive, shown] of [[false, true], [undefined, true], [true, false]]) {
    test(`the service note with tunnelLive ${tunnelLive} is ${shown ? "shown" : "not shown"}`, () => {
      const { root } = dashboard({ lastConfig: { ...config, tunnelLive, note: hostile } });
      const note = root.querySelector(".dash > p.note");
      assert.equal(note?.textContent ?? null, shown ? hostile : null);
    });
  }

  test("the error line is last, without an id, and shows markup literally", () => {
    const { root } = dashboard({ error: hostile, lastConfig: { ...config, address: "<u>10.0.0.1</u>" } });
    const last = root.querySelector(".dash").lastElementChild;
    assert.deepEqual([last.tagName, last.className, last.id, last.textContent], ["P", "err", "", hostile]);
    assert.equal(heroLines()[0][1], "<u>10.0.0.1</u> · WireGuard");
    assert.equal(root.querySelector("img, u"), null);
  });

  test("the dashboard's buttons start their flows", async () => {
    service.on("POST", "/vpn/connect", reply({ error: "busy" }, 503));
    dashboard({});
    document.getElementById("powerBtn").click();
    await settle();
    document.getElementById("toggleBtn").click();
    await settle();
    assert.equal(service.requestsTo("/vpn/connect").length, 2);

    document.getElementById("micBtn").click();
    assert.equal(FakeRecognition.instances.length, 1);
    assert.equal(FakeRecognition.last().started, true);

    document.getElementById("logout").click();
    assert.ok(view().isSignIn);
  });
});

describe("voice card", () => {
  const hint = 'Tap the mic — try "connect to the fastest server" or "enable stealth"';
  const cards = [
    { name: "no assistant record", assistant: null, heard: null, reply: hint, on: false },
    { name: "a record without reply", assistant: { heard: "hello" }, heard: '"hello"', reply: hint, on: false },
    { name: "listening", assistant: { listening: true, reply: "Listening…" }, heard: null, reply: "Listening…", on: true },
    { name: "an empty reply", assistant: { heard: "x", reply: "" }, heard: '"x"', reply: "", on: false },
    { name: "an empty transcript", assistant: { heard: "", reply: "Thinking…" }, heard: null, reply: "Thinking…", on: false },
    { name: "markup in transcript and reply", assistant: { heard: hostile, reply: `<b>${hostile}</b>` }, heard: `"${hostile}"`, reply: `<b>${hostile}</b>`, on: false },
  ];
  for (const { name, assistant, heard, reply: replyLine, on } of cards) {
    test(`${name}`, () => {
      const { root } = dashboard({ assistant });
      const mic = root.querySelector(".voice-row > button#micBtn");
      assert.equal(mic.className, on ? "mic on" : "mic");
      assert.deepEqual([mic.title, mic.getAttribute("aria-label"), mic.textContent], ["Speak a command", "Voice command", "🎙"]);
      const text = root.querySelector(".voice-row > .voice-text");
      assert.equal(text.querySelector("p.muted")?.textContent ?? null, heard);
      assert.equal(text.lastElementChild.className, "voice-reply");
      assert.equal(view().reply, replyLine);
      assert.equal(root.querySelector("img, b"), null);
    });
  }
});

test("logoSvg draws the shield, seven rays, the power arc and the stem", () => {
  const holder = document.createElement("div");
  holder.innerHTML = logoSvg(30, "red").text;
  const svg = holder.firstElementChild;
  assert.equal(holder.children.length, 1);
  assert.deepEqual(
    ["viewBox", "width", "height", "aria-hidden"].map((name) => svg.getAttribute(name)),
    ["0 0 100 100", "30", "30", "true"],
  );
  assert.match(svg.getAttribute("style"), /^color: red; display: block$/);
  assert.deepEqual([...svg.children].map((child) => child.tagName), ["path", "g", "path", "line"]);
  const [shield, rays, arc, stem] = svg.children;
  assert.equal(shield.getAttribute("d"), "M50 8 L84 20 V50 C84 72 69 86 50 92 C31 86 16 72 16 50 V20 Z");
  assert.deepEqual(["stroke-width", "stroke-linejoin", "fill"].map((name) => shield.getAttribute(name)), ["5", "round", "none"]);
  assert.deepEqual(["stroke-width", "stroke-linecap"].map((name) => rays.getAttribute(name)), ["3", "round"]);
  assert.deepEqual(
    [...rays.children].map((line) => ["x1", "y1", "x2", "y2"].map((name) => Number(line.getAttribute(name)))),
    [[67, 46, 76, 46], [50, 63, 50, 72], [33, 46, 24, 46], [62, 58, 65.6, 61.6], [38, 58, 34.4, 61.6], [38, 34, 34.4, 30.4], [62, 34, 65.6, 30.4]],
  );
  assert.equal(arc.getAttribute("d"), "M54.9 33.9 A13 13 0 1 1 45.1 33.9");
  assert.deepEqual(["stroke-width", "stroke-linecap", "fill"].map((name) => arc.getAttribute(name)), ["5", "round", "none"]);
  assert.deepEqual(["x1", "y1", "x2", "y2", "stroke-width", "stroke-linecap"].map((name) => stem.getAttribute(name)), ["50", "29", "50", "47", "5", "round"]);
  for (const element of svg.querySelectorAll("*")) {
    if (element.hasAttribute("stroke")) assert.equal(element.getAttribute("stroke"), "currentColor");
  }
});
