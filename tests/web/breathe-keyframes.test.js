// The connected icon's breath is drawn from held key frames: what it shows must stay the
// smooth curve's picture (ease-in-out from .82 to 1 and back) within one step of 1/255 in
// every colour channel, and each held frame must change what is shown.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { test } from "node:test";

const styles = readFileSync(new URL("../../web/styles.css", import.meta.url), "utf8");

function keyframes(name) {
  const block = new RegExp(`@keyframes ${name} \\{([\\s\\S]*?)\\n\\}`).exec(styles)?.[1];
  assert.ok(block, `no keyframes ${name}`);
  return [...block.matchAll(/([\d.]+)% \{ opacity: ([\d.]+); \}/g)].map(([, at, opacity]) => ({
    at: Number(at) / 100,
    opacity: Number(opacity),
  }));
}

// CSS's ease-in-out, cubic-bezier(.42, 0, .58, 1), at the progress x.
function easeInOut(x) {
  const curve = (a, b, s) => 3 * (1 - s) ** 2 * s * a + 3 * (1 - s) * s ** 2 * b + s ** 3;
  let low = 0;
  let high = 1;
  for (let step = 0; step < 50; step += 1) {
    const middle = (low + high) / 2;
    if (curve(0.42, 0.58, middle) < x) low = middle;
    else high = middle;
  }
  return curve(0, 1, (low + high) / 2);
}

function smoothOpacity(at) {
  const half = at < 0.5 ? at / 0.5 : (at - 0.5) / 0.5;
  const eased = easeInOut(half);
  return at < 0.5 ? 0.82 + 0.18 * eased : 1 - 0.18 * eased;
}

// The icon's colour (the primary green) at this opacity over the power button's face.
const face = [0x12, 0x18, 0x15];
const icon = [0x00, 0xa8, 0x6b];
const shown = (opacity) => face.map((under, channel) => Math.round(under + (icon[channel] - under) * opacity));

test("the held frames show the smooth breath within one step in every channel", () => {
  const frames = keyframes("breathe");
  assert.equal(frames[0].at, 0);
  assert.equal(frames.at(-1).at, 1);
  let worst = 0;
  let next = 0;
  for (let sample = 0; sample < 260_000; sample += 1) {
    const at = sample / 260_000;
    while (next + 1 < frames.length && frames[next + 1].at <= at) next += 1;
    const held = shown(frames[next].opacity);
    const smooth = shown(smoothOpacity(at));
    for (let channel = 0; channel < 3; channel += 1) {
      worst = Math.max(worst, Math.abs(held[channel] - smooth[channel]));
    }
  }
  assert.ok(worst <= 1, `${worst} steps off`);
});

test("every held frame changes the picture", () => {
  const frames = keyframes("breathe");
  for (let index = 1; index < frames.length - 1; index += 1) {
    const before = shown(frames[index - 1].opacity);
    assert.notDeepEqual(shown(frames[index].opacity), before, `the frame at ${frames[index].at * 100}%`);
  }
});
