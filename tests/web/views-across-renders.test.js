// What assistive technology relies on while every render builds the view anew: the power
// button's name, the focused control, and the live regions' elements, which announce a change
// of their text.
import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";
import { installPage, view } from "./support/page.js";

installPage({ insideShell: true });
const { AppState, state } = await import("../../web/src/state.js");
const { render } = await import("../../web/src/views.js");

const signedIn = { user: { email: "ada@example.com" } };

function draw(changes) {
  Object.assign(state, changes);
  render();
  return view();
}

beforeEach(() => {
  Object.assign(state, new AppState(), signedIn);
  document.getElementById("app").replaceChildren();
  document.body.focus();
});

test("the power button is named by what it does", () => {
  const names = { disconnected: "Connect", error: "Connect", connecting: "Connecting…", connected: "Disconnect" };
  for (const [status, name] of Object.entries(names)) {
    draw({ status });
    assert.equal(document.getElementById("powerBtn").getAttribute("aria-label"), name, status);
  }
});

test("the status title is a polite live region and the error lines alert, in both views", () => {
  draw({});
  assert.equal(view().root.querySelector(".hero h2").getAttribute("aria-live"), "polite");
  assert.equal(view().root.querySelector(".err").getAttribute("role"), "alert");
  draw({ user: null });
  assert.equal(view().root.querySelector("#err").getAttribute("role"), "alert");
});

describe("focus", () => {
  test("stays on the control with the same id", () => {
    for (const id of ["serverSel", "toggleBtn", "stealth", "micBtn", "logout"]) {
      draw({ status: "disconnected" });
      const before = document.getElementById(id);
      before.focus();
      draw({ status: "error", error: "No capacity" });
      assert.notEqual(document.getElementById(id), before, "a new element");
      assert.equal(document.activeElement.id, id);
    }
  });

  test("comes back to a control once it is enabled again, after the engine moved it off the disabled one", () => {
    draw({ status: "disconnected" });
    document.getElementById("toggleBtn").focus();
    draw({ status: "connecting" });
    assert.ok(document.getElementById("toggleBtn").disabled);
    // The engine takes the focus off a control that is disabled.
    document.activeElement.blur();
    draw({ status: "connected" });
    assert.equal(document.activeElement.id, "toggleBtn");
  });

  test("is not taken where nothing of the view held it", () => {
    draw({ status: "disconnected" });
    draw({ status: "connected" });
    assert.equal(document.activeElement, document.body);
  });
});

describe("live regions", () => {
  test("the title and the error line stay the same elements, with the new texts", () => {
    const first = draw({ status: "connecting" });
    const title = first.root.querySelector(".hero h2");
    const errorLine = first.root.querySelector(".err");
    const next = draw({ status: "error", error: "No capacity" });
    assert.equal(next.root.querySelector(".hero h2"), title);
    assert.equal(next.root.querySelector(".err"), errorLine);
    assert.equal(next.title, "Error");
    assert.equal(next.error, "No capacity");
    // The rest of the view is new; the title stands in the new hero.
    assert.equal(title.parentElement, next.root.querySelector(".hero"));
  });

  test("a change of view draws its own", () => {
    const dashboard = draw({ error: "No capacity" });
    const dashboardError = dashboard.root.querySelector(".err");
    const signIn = draw({ user: null });
    const signInError = signIn.root.querySelector(".err");
    assert.notEqual(signInError, dashboardError);
    assert.equal(signInError.id, "err");
    assert.equal(draw(signedIn).root.querySelector(".err").id, "");
  });
});
