// The voice assistant in an engine without speech recognition.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  drawStateChanges,
  FakeService,
  FakeSynthesis,
  installPage,
  settle,
  view,
  watchRenders,
} from "./support/page.js";

const synthesis = new FakeSynthesis();
installPage({ synthesis });
await drawStateChanges();
const { state } = await import("../../web/src/state.js");
const { render } = await import("../../web/src/views.js");
const voice = await import("../../web/src/voice.js");
const service = new FakeService();

test("without recognition a press redraws once with the notice and sends nothing", async () => {
  assert.equal(voice.speechRecognitionClass, null);
  assert.equal(voice.voiceAvailable, false);
  state.user = { email: "ada@example.com" };
  render();
  assert.equal(view().reply, "Voice isn't available in this browser.");

  const renders = watchRenders();
  document.getElementById("micBtn").click();
  await settle();
  assert.equal(renders.count(), 1);
  assert.deepEqual(state.assistant, { reply: "Voice isn't available in this browser." });
  assert.equal(view().reply, "Voice isn't available in this browser.");
  assert.ok(document.getElementById("micBtn"));
  assert.deepEqual(service.requests, []);
  assert.deepEqual(synthesis.spoken, []);
});
