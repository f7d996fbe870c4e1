// While nobody can see the page (the window minimised, or covered when the shell says so), its
// endless animations stand still: each frame of one costs a repaint of the animated box.
// The style sheet pauses them under this attribute of the root element.
export const hiddenAttribute = "data-page-hidden";

function markHidden() {
  document.documentElement.toggleAttribute(hiddenAttribute, document.hidden === true);
}

export function pauseAnimationsWhileHidden() {
  markHidden();
  document.addEventListener("visibilitychange", markHidden);
}
