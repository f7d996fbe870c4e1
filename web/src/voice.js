// The voice assistant: one spoken command, the service's answer shown and
// spoken, and its action carried out through the flows.
import { api } from "./api.js";
import { connectTunnel, disconnectTunnel, failureText } from "./flows.js";
import { readAssistantResponse } from "./records.js";
import { state, stateChanged } from "./state.js";
import { presentTurn, signedOutSince } from "./turns.js";

export const voiceUnavailableText = "Voice isn't available in this browser.";
const nothingHeardText = "Didn't catch that — try again.";

export const speechRecognitionClass =
  window.SpeechRecognition || window.webkitSpeechRecognition || null;

export const voiceAvailable = speechRecognitionClass !== null;

export function recognizeSpeech(lang = "en-US") {
  return new Promise((resolve, reject) => {
    const recognizer = new speechRecognitionClass();
    recognizer.lang = lang;
    recognizer.interimResults = false;
    recognizer.maxAlternatives = 1;
    // Whatever the engine sends, and in whatever order, the first event alone settles the call.
    let settled = false;
    const settle = (finish) => {
      if (settled) return;
      settled = true;
      finish();
    };
    const failWith = (message) => settle(() => reject(new Error(message)));
    recognizer.onresult = (event) => {
      const transcript = event?.results?.[0]?.[0]?.transcript;
      if (typeof transcript === "string") settle(() => resolve(transcript));
      else failWith(nothingHeardText);
    };
    recognizer.onerror = (event) => {
      if (event?.error === "not-allowed") failWith("Microphone permission denied.");
      else failWith(event?.error || "recognition error");
    };
    recognizer.onend = () => failWith(nothingHeardText);
    recognizer.start();
  });
}

const preferredVoiceName = /female|samantha|google uk english female|aria|zira/i;

export function chooseVoice(voices) {
  return (
    voices.find((voice) => preferredVoiceName.test(voice.name)) ??
    voices.find((voice) => typeof voice.lang === "string" && voice.lang.startsWith("en")) ??
    null
  );
}

export function speakText(text, lang = "en-US") {
  try {
    const synthesis = window.speechSynthesis;
    if (!synthesis) return;
    const utterance = new window.SpeechSynthesisUtterance(text);
    utterance.lang = lang;
    utterance.rate = 1;
    utterance.pitch = 1;
    const voice = chooseVoice(synthesis.getVoices());
    if (voice !== null) utterance.voice = voice;
    synthesis.cancel();
    synthesis.speak(utterance);
  } catch {
    // Speech is a courtesy: the answer is on screen either way.
  }
}

function privacyState() {
  const connected = state.status === "connected";
  return {
    vpn_connected: connected,
    dns_protection: connected,
    tracker_blocking: true,
    kill_switch: state.settings.killSwitch,
  };
}

async function carryOut(answer, asked) {
  // A command given before a sign-out acts for nobody.
  if (signedOutSince(asked)) return;
  switch (answer.action) {
    case "connect":
      await connectTunnel();
      break;
    case "disconnect":
      await disconnectTunnel();
      break;
    case "enable_stealth":
      state.settings.stealth = true;
      await connectTunnel();
      break;
    case "apply_settings": {
      const settings = answer.settings;
      if (settings === null || typeof settings !== "object") break;
      if (typeof settings.killSwitch === "boolean") state.settings.killSwitch = settings.killSwitch;
      stateChanged();
      break;
    }
    default:
      break;
  }
}

export async function askAssistant() {
  if (!voiceAvailable) {
    state.assistant = { reply: voiceUnavailableText };
    stateChanged();
    return;
  }
  const asked = presentTurn();
  state.assistant = { listening: true, reply: "Listening…" };
  stateChanged();
  try {
    const heard = await recognizeSpeech();
    state.assistant = { heard, reply: "Thinking…" };
    stateChanged();
    const answer = readAssistantResponse(await api.assistant(heard, privacyState()));
    state.assistant = { heard, reply: answer.reply };
    speakText(answer.reply ?? "");
    stateChanged();
    await carryOut(answer, asked);
  } catch (failure) {
    // A command running alongside may have replaced the record meanwhile.
    const current = state.assistant;
    state.assistant =
      current && current.heard !== undefined
        ? { heard: current.heard, reply: failureText(failure) }
        : { reply: failureText(failure) };
    stateChanged();
  }
}
