// Markup built from templates whose interpolated values are escaped, so that
// texts from the service, the recogniser or the user never become markup.

export class Markup {
  constructor(text) {
    this.text = text;
  }

  toString() {
    return this.text;
  }
}

const entities = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

export function escapeText(value) {
  return String(value).replace(/[&<>"']/g, (character) => entities[character]);
}

function interpolate(value) {
  if (value instanceof Markup) return value.text;
  if (value === null || value === undefined || value === false) return "";
  if (Array.isArray(value)) return value.map(interpolate).join("");
  return escapeText(value);
}

// Line breaks with the indentation round them only lay out the template's
// source; blanks on one line are kept.
function withoutLayout(fixedPart) {
  return fixedPart.replace(/[ \t]*\n\s*/g, "");
}

export function html(fixedParts, ...values) {
  let text = withoutLayout(fixedParts[0]);
  values.forEach((value, index) => {
    text += interpolate(value) + withoutLayout(fixedParts[index + 1]);
  });
  return new Markup(text);
}
