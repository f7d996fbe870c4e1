// The page's own origin inside the window (the GTK host's and the Windows program's), and the
// browser preview's.
export const allowedOrigins = ["app://localhost", "http://app.localhost", "http://localhost:5185"];

// Adds the cross-origin headers for an admitted origin; others get none,
// so the browser keeps the answer from them.
export function applyCors(request, response) {
  response.setHeader("Vary", "Origin");
  const origin = request.headers.origin;
  if (origin === undefined || !allowedOrigins.includes(origin)) return;
  response.setHeader("Access-Control-Allow-Origin", origin);
  response.setHeader("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
  response.setHeader("Access-Control-Allow-Headers", "Authorization, Content-Type");
  response.setHeader("Access-Control-Max-Age", "600");
}
