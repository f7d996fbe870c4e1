// The hero inside the window shell: no browser preview, whatever lastConfig holds.
import assert from "node:assert/strict";
import { beforeEach, test } from "node:test";
import { installPage, view } from "./support/page.js";

installPage({ insideShell: true });
const { AppState, state } = await import("../../web/src/state.js");
const { render } = await import("../../web/src/views.js");

const config = { config: "[Interface]\n", address: "10.8.0.2/32", client: "wireguard", tunnelLive: false, note: "No live endpoint" };
const tunnelLine = ["muted", "10.8.0.2/32 · WireGuard"];
const prompt = ["muted", "Choose a location and connect"];

beforeEach(() => Object.assign(state, new AppState(), { user: { email: "ada@example.com" } }));

const heroes = [
  { status: "disconnected", lastConfig: null, title: "Not connected", lines: [prompt] },
  { status: "disconnected", lastConfig: config, title: "Not connected", lines: [tunnelLine, prompt] },
  { status: "connecting", lastConfig: config, title: "Connecting…", lines: [tunnelLine, ["tagline thinking", "Securing your road"]] },
  { status: "connected", lastConfig: null, title: "Protected", lines: [["tagline clear", "Your road is clear now — fly safe ✈"]] },
  { status: "connected", lastConfig: config, title: "Protected", lines: [tunnelLine, ["tagline clear", "Your road is clear now — fly safe ✈"]] },
  { status: "error", lastConfig: config, title: "Error", lines: [tunnelLine, prompt] },
];
for (const { status, lastConfig, title, lines } of heroes) {
  test(`inside the shell, ${status} ${lastConfig ? "with" : "without"} a configuration: "${title}"`, () => {
    Object.assign(state, { status, lastConfig });
    render();
    assert.equal(view().title, title);
    const shown = [...view().root.querySelectorAll(".hero > p")].map((line) => [line.className, line.textContent]);
    assert.deepEqual(shown, lines);
    // The service note at the foot still follows tunnelLive.
    assert.equal(view().root.querySelector(".dash > p.note")?.textContent ?? null, lastConfig ? "No live endpoint" : null);
  });
}
