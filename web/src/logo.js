// The Veltaro mark: a shield with a power symbol and rays. Every stroke is
// currentColor, so the style's colour paints the whole mark.
import { html } from "./markup.js";

// Round the power arc's centre (50,46); none points up, where the stem stands.
const rays = [
  [67, 46, 76, 46],
  [50, 63, 50, 72],
  [33, 46, 24, 46],
  [62, 58, 65.6, 61.6],
  [38, 58, 34.4, 61.6],
  [38, 34, 34.4, 30.4],
  [62, 34, 65.6, 30.4],
];

export function logoSvg(size, colour = "currentColor") {
  return html`<svg viewBox="0 0 100 100" width="${size}" height="${size}" style="color: ${colour}; display: block" aria-hidden="true">
      <path d="M50 8 L84 20 V50 C84 72 69 86 50 92 C31 86 16 72 16 50 V20 Z" fill="none" stroke="currentColor" stroke-width="5" stroke-linejoin="round"/>
      <g stroke="currentColor" stroke-width="3" stroke-linecap="round">
        ${rays.map(([x1, y1, x2, y2]) => html`<line x1="${x1}" y1="${y1}" x2="${x2}" y2="${y2}"/>`)}
      </g>
      <path d="M54.9 33.9 A13 13 0 1 1 45.1 33.9" fill="none" stroke="currentColor" stroke-width="5" stroke-linecap="round"/>
      <line x1="50" y1="29" x2="50" y2="47" stroke="currentColor" stroke-width="5" stroke-linecap="round"/>
    </svg>`;
}
