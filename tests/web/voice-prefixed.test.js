// An engine that offers only the prefixed recognition class.
import assert from "node:assert/strict";
import { test } from "node:test";
import { FakeRecognition, installPage } from "./support/page.js";

installPage({ recognition: { webkitSpeechRecognition: FakeRecognition } });
const voice = await import("../../web/src/voice.js");

test("the prefixed recognition class is used when the standard one is missing", () => {
  assert.equal(voice.speechRecognitionClass, FakeRecognition);
  assert.equal(voice.voiceAvailable, true);
  voice.recognizeSpeech();
  assert.equal(FakeRecognition.last().started, true);
});
