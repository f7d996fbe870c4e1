// The voice assistant inside the shell, with fake recognition and synthesis.
import assert from "node:assert/strict";
import { afterEach, beforeEach, describe, mock, test } from "node:test";
import {
  deferred,
  FakeRecognition,
  FakeSynthesis,
  installSynthesis,
  loadPage,
  reply,
  replyText,
  settle,
  useFakeClock,
  view,
  watchRenders,
} from "./support/page.js";

class PrefixedRecognition {}
const synthesis = new FakeSynthesis();
const { state, setAuthToken, service, bridge, freshPage } = await loadPage({
  insideShell: true,
  recognition: { SpeechRecognition: FakeRecognition, webkitSpeechRecognition: PrefixedRecognition },
  synthesis,
});
const { render } = await import("../../web/src/views.js");
const voice = await import("../../web/src/voice.js");
const flows = await import("../../web/src/flows.js");
const hint = 'Tap the mic — try "connect to the fastest server" or "enable stealth"';

function issued(address) {
  return { config: `[Interface]\nAddress = ${address}\n`, address, client: "wireguard", tunnelLive: false, note: "n" };
}

function assistantRequests() {
  return service.requestsTo("/ai/assistant").map((request) => JSON.parse(request.body));
}

// Runs one command to its end: the recogniser hears the transcript, the
// service answers, and any connect it starts is given its 1200 ms.
async function command(transcript, answer) {
  service.on("POST", "/ai/assistant", answer);
  const asking = voice.askAssistant();
  await settle();
  FakeRecognition.last().hear(transcript);
  await settle();
  mock.timers.tick(1200);
  await asking;
}

let clock;

beforeEach(() => {
  freshPage();
  state.user = { email: "ada@example.com" };
  setAuthToken("tok");
  FakeRecognition.instances = [];
  Object.assign(synthesis, new FakeSynthesis());
  installSynthesis(window, synthesis);
  render();
  clock = useFakeClock();
});

afterEach(() => clock.restore());

test("the standard recognition class is preferred over the prefixed one", () => {
  assert.equal(voice.speechRecognitionClass, FakeRecognition);
  assert.equal(voice.voiceAvailable, true);
});

describe("recognizeSpeech", () => {
  test("asks for one final alternative in the given language and resolves with the first transcript", async () => {
    const hearing = voice.recognizeSpeech("de-DE");
    const recognizer = FakeRecognition.last();
    assert.deepEqual([recognizer.lang, recognizer.interimResults, recognizer.maxAlternatives, recognizer.started], ["de-DE", false, 1, true]);
    recognizer.onresult({ results: [[{ transcript: "first" }, { transcript: "second" }], [{ transcript: "later" }]] });
    recognizer.onend();
    assert.equal(await hearing, "first");
    voice.recognizeSpeech();
    assert.equal(FakeRecognition.last().lang, "en-US");
  });

  const failures = [
    { name: "a refused microphone", act: (r) => r.fail("not-allowed"), message: "Microphone permission denied." },
    { name: "another error code", act: (r) => r.fail("audio-capture"), message: "audio-capture" },
    { name: "an empty error code", act: (r) => r.fail(""), message: "recognition error" },
    { name: "an absent error code", act: (r) => r.fail(undefined), message: "recognition error" },
    { name: "an end without result", act: (r) => r.endWithoutResult(), message: "Didn't catch that — try again." },
    { name: "a result without an alternative", act: (r) => r.send({ result: [[]] }, "end"), message: "Didn't catch that — try again." },
    { name: "a result with an empty list", act: (r) => r.send({ result: [] }, "end"), message: "Didn't catch that — try again." },
    { name: "an error after the end", act: (r) => r.send("end", { error: "network" }), message: "Didn't catch that — try again." },
    { name: "a result after an error", act: (r) => r.send({ error: "network" }, { result: [[{ transcript: "late" }]] }, "end"), message: "network" },
  ];
  for (const { name, act, message } of failures) {
    test(`${name} fails with "${message}"`, async () => {
      const hearing = voice.recognizeSpeech();
      act(FakeRecognition.last());
      await assert.rejects(hearing, { message });
    });

    test(`in a command, ${name} shows "${message}" without a transcript and sends nothing`, async () => {
      const asking = voice.askAssistant();
      assert.deepEqual(state.assistant, { listening: true, reply: "Listening…" });
      assert.equal(document.getElementById("micBtn").className, "mic on");
      assert.equal(view().reply, "Listening…");
      act(FakeRecognition.last());
      await asking;
      assert.deepEqual(state.assistant, { reply: message });
      assert.equal(view().reply, message);
      assert.equal(view().root.querySelector(".voice-text p.muted"), null);
      assert.equal(document.getElementById("micBtn").className, "mic");
      assert.deepEqual(service.requests, []);
      assert.deepEqual(synthesis.spoken, []);
    });
  }
});

test("an error or an end after the result leaves the transcript", async () => {
  const hearing = voice.recognizeSpeech();
  FakeRecognition.last().send({ result: [[{ transcript: "" }]] }, { error: "aborted" }, "end");
  assert.equal(await hearing, "");
});

describe("speakText", () => {
  const voices = {
    matchInside: [{ name: "Daniel", lang: "en-GB" }, { name: "Microsoft Maria Desktop", lang: "es-ES" }, { name: "Zira", lang: "en-US" }],
    caseInsensitive: [{ name: "Alex", lang: "en-US" }, { name: "SAMANTHA", lang: "en-US" }],
    englishOnly: [{ name: "Thomas", lang: "fr-FR" }, { name: "Daniel", lang: "en-GB" }, { name: "Fred", lang: "en-US" }],
    caseSensitiveLanguage: [{ name: "Thomas", lang: "EN-us" }, { name: "Anna", lang: "de-DE" }],
    none: [],
  };
  const choices = [
    ["matchInside", "Microsoft Maria Desktop"],
    ["caseInsensitive", "SAMANTHA"],
    ["englishOnly", "Daniel"],
    ["caseSensitiveLanguage", null],
    ["none", null],
  ];
  for (const [list, chosen] of choices) {
    test(`the voice from the list "${list}" is ${chosen ?? "the engine's default"}`, () => {
      synthesis.voices = voices[list];
      voice.speakText("hello");
      const [utterance] = synthesis.spoken;
      assert.equal(utterance.voice?.name ?? null, chosen);
      assert.equal("voice" in utterance, chosen !== null);
    });
  }

  test("cancels earlier speech, then speaks the text at rate and pitch 1", () => {
    voice.speakText("hello", "en-GB");
    assert.deepEqual(synthesis.log, ["cancel", "speak"]);
    const [utterance] = synthesis.spoken;
    assert.deepEqual([utterance.text, utterance.lang, utterance.rate, utterance.pitch], ["hello", "en-GB", 1, 1]);
    voice.speakText("again");
    assert.equal(synthesis.spoken[1].lang, "en-US");
  });

  test("without synthesis, or when the engine throws, it returns quietly", () => {
    delete window.speechSynthesis;
    assert.equal(voice.speakText("hello"), undefined);
    installSynthesis(window, {
      getVoices() {
        throw new Error("engine failure");
      },
    });
    assert.equal(voice.speakText("hello"), undefined);
  });
});

describe("askAssistant", () => {
  test("replaces the record whole at each step, speaks before the redraw, and sends the privacy state", async () => {
    const answer = deferred();
    service.on("POST", "/ai/assistant", () => answer.promise);
    const records = [];
    const asking = voice.askAssistant();
    records.push(state.assistant);
    await settle();
    FakeRecognition.last().hear("is my <dns> safe?");
    await settle();
    records.push(state.assistant);
    assert.equal(view().root.querySelector(".voice-text p.muted").textContent, '"is my <dns> safe?"');
    assert.equal(view().reply, "Thinking…");

    let replyWhileSpeaking = null;
    synthesis.onSpeak = () => (replyWhileSpeaking = view().reply);
    answer.resolve(reply({ reply: "Your DNS is <b>safe</b>." }));
    await asking;
    records.push(state.assistant);

    assert.deepEqual(records, [
      { listening: true, reply: "Listening…" },
      { heard: "is my <dns> safe?", reply: "Thinking…" },
      { heard: "is my <dns> safe?", reply: "Your DNS is <b>safe</b>." },
    ]);
    assert.notEqual(records[1], records[2]);
    assert.equal(replyWhileSpeaking, "Thinking…");
    assert.equal(synthesis.spoken[0].text, "Your DNS is <b>safe</b>.");
    assert.equal(view().reply, "Your DNS is <b>safe</b>.");
    assert.equal(view().root.querySelector(".voice-text b"), null);
    assert.deepEqual(assistantRequests(), [
      { message: "is my <dns> safe?", privacyState: { vpn_connected: false, dns_protection: false, tracker_blocking: true, kill_switch: true } },
    ]);
    assert.equal(service.requestsTo("/ai/assistant")[0].body.indexOf('"vpn_connected"') < service.requestsTo("/ai/assistant")[0].body.indexOf('"kill_switch"'), true);
  });

  test("the privacy state is taken when the request is sent, not when the button is pressed", async () => {
    state.settings.killSwitch = false;
    service.on("POST", "/ai/assistant", reply({ reply: "ok" }));
    const asking = voice.askAssistant();
    state.status = "connected";
    FakeRecognition.last().hear("status");
    await asking;
    assert.deepEqual(assistantRequests()[0].privacyState, { vpn_connected: true, dns_protection: true, tracker_blocking: true, kill_switch: false });
  });

  test("a command given while connecting sends vpn_connected and dns_protection false", async () => {
    state.status = "connecting";
    await command("status", reply({ reply: "ok" }));
    const { vpn_connected, dns_protection } = assistantRequests()[0].privacyState;
    assert.deepEqual([vpn_connected, dns_protection], [false, false]);
  });

  test("a refused request with 500 and an empty body shows the status message under the transcript, unspoken", async () => {
    await command("connect me", replyText("", 500));
    assert.deepEqual(state.assistant, { heard: "connect me", reply: "Request failed (500)" });
    assert.equal(view().root.querySelector(".voice-text p.muted").textContent, '"connect me"');
    assert.equal(view().reply, "Request failed (500)");
    assert.deepEqual(synthesis.spoken, []);
  });

  test("an answer without reply keeps the transcript, brings back the hint and speaks an empty utterance", async () => {
    await command("hmm", reply({}));
    assert.equal(view().root.querySelector(".voice-text p.muted").textContent, '"hmm"');
    assert.equal(view().reply, hint);
    assert.equal(synthesis.spoken.length, 1);
    assert.equal(synthesis.spoken[0].text, "");
    assert.deepEqual(synthesis.log, ["cancel", "speak"]);
  });

  test("a failure takes the transcript of the record current at that moment", async () => {
    const first = deferred();
    service.on("POST", "/ai/assistant", () => first.promise);
    const firstCommand = voice.askAssistant();
    FakeRecognition.last().hear("one");
    await settle();
    const secondCommand = voice.askAssistant();
    assert.deepEqual(state.assistant, { listening: true, reply: "Listening…" });
    first.resolve(replyText("", 503));
    await firstCommand;
    assert.deepEqual(state.assistant, { reply: "Request failed (503)" });
    FakeRecognition.last().endWithoutResult();
    await secondCommand;
  });
});

describe("actions", () => {
  test('"connect" while connected runs the whole connect again with a new configuration', async () => {
    state.status = "connected";
    state.lastConfig = issued("10.8.0.2/32");
    service.on("POST", "/vpn/connect", reply(issued("10.8.0.7/32")));
    const statuses = [];
    bridge.on("connect_vpn", () => (statuses.push(state.status), null));
    await command("connect", reply({ reply: "Connecting you.", action: "connect" }));
    assert.equal(service.requestsTo("/vpn/connect").length, 1);
    assert.deepEqual(bridge.calls, [{ command: "connect_vpn", args: { config: "[Interface]\nAddress = 10.8.0.7/32\n", name: "veltaro" } }]);
    assert.deepEqual(statuses, ["connecting"]);
    assert.equal(state.status, "connected");
    assert.equal(view().reply, "Connecting you.");
  });

  test('the command waits for the connect it starts', async () => {
    service.on("POST", "/ai/assistant", reply({ reply: "ok", action: "connect" }));
    service.on("POST", "/vpn/connect", reply(issued("10.8.0.7/32")));
    bridge.on("connect_vpn", () => null);
    let ended = false;
    const asking = voice.askAssistant().then(() => (ended = true));
    FakeRecognition.last().hear("connect");
    await settle();
    assert.equal(state.status, "connecting");
    assert.equal(ended, false);
    mock.timers.tick(1200);
    await asking;
    assert.equal(state.status, "connected");
  });

  for (const stealthBefore of [true, false]) {
    test(`"enable_stealth" with stealth ${stealthBefore ? "on" : "off"} connects with stealth`, async () => {
      state.settings.stealth = stealthBefore;
      state.selectedServerId = "se-1";
      service.on("POST", "/vpn/connect", reply(issued("10.8.0.7/32")));
      bridge.on("connect_vpn", () => null);
      await command("go stealth", reply({ reply: "Stealth on.", action: "enable_stealth" }));
      assert.equal(service.requestsTo("/vpn/connect")[0].body, '{"serverId":"se-1","stealth":true}');
      assert.equal(state.settings.stealth, true);
      assert.equal(document.getElementById("stealth").checked, true);
    });
  }

  test("an action answered after a sign-out is not carried out", async () => {
    const answer = deferred();
    service.on("POST", "/ai/assistant", () => answer.promise);
    service.on("POST", "/vpn/connect", reply(issued("10.8.0.7/32")));
    const asking = voice.askAssistant();
    FakeRecognition.last().hear("connect");
    await settle();
    flows.signOut();
    answer.resolve(reply({ reply: "Connecting you.", action: "enable_stealth" }));
    await asking;
    assert.deepEqual(service.requestsTo("/vpn/connect"), []);
    assert.deepEqual(bridge.calls, []);
    assert.equal(state.settings.stealth, false);
    assert.equal(state.status, "disconnected");
    assert.ok(view().isSignIn);
  });

  for (const body of [null, "x", [1]]) {
    test(`an answer of ${JSON.stringify(body)} shows a message under the transcript`, async () => {
      await command("status", reply(body));
      assert.deepEqual(state.assistant, { heard: "status", reply: "The service sent an unreadable answer." });
      assert.deepEqual(synthesis.spoken, []);
    });
  }

  test('"disconnect" runs the disconnect flow', async () => {
    state.status = "connected";
    bridge.on("disconnect_vpn", () => null);
    service.on("POST", "/vpn/disconnect", reply({}));
    await command("disconnect", reply({ reply: "Done.", action: "disconnect" }));
    assert.deepEqual(bridge.commands(), ["disconnect_vpn"]);
    assert.equal(service.requestsTo("/vpn/disconnect").length, 1);
    assert.equal(state.status, "disconnected");
  });

  // After the answer's own redraw, what the action adds.
  const quietActions = [
    { name: '"apply_settings" without settings', answer: { reply: "ok", action: "apply_settings" }, redraws: 0, killSwitch: true },
    { name: '"apply_settings" with settings but no killSwitch', answer: { reply: "ok", action: "apply_settings", settings: { autoConnect: true } }, redraws: 1, killSwitch: true },
    { name: '"apply_settings" with killSwitch false', answer: { reply: "ok", action: "apply_settings", settings: { killSwitch: false } }, redraws: 1, killSwitch: false },
    { name: "an unknown action", answer: { reply: "ok", action: "reboot" }, redraws: 0, killSwitch: true },
    { name: "no action", answer: { reply: "ok" }, redraws: 0, killSwitch: true },
  ];
  for (const { name, answer, redraws, killSwitch } of quietActions) {
    test(`${name}: ${redraws} more redraw(s), killSwitch ${killSwitch}, no other request`, async () => {
      let renders = null;
      synthesis.onSpeak = () => (renders = watchRenders());
      await command("settings", reply(answer));
      // The answer's redraw comes after speech started: one, then the action's.
      assert.equal(renders.count(), 1 + redraws);
      renders.stop();
      assert.deepEqual({ ...state.settings }, { killSwitch, autoConnect: false, stealth: false });
      assert.equal(document.getElementById("killSwitch").checked, killSwitch);
      assert.deepEqual(service.requests.map((request) => request.path), ["/ai/assistant"]);
      assert.deepEqual(bridge.calls, []);
      assert.equal(synthesis.spoken[0].text, "ok");
      assert.equal(view().reply, "ok");
    });
  }
});
