import { createReadStream } from "node:fs";
import { realpath, stat } from "node:fs/promises";
import { extname, resolve, sep } from "node:path";

// The page's policy, as the window shell sends it with every HTML answer, so
// that the preview refuses what the window would refuse.
export const contentSecurityPolicy =
  "default-src 'self'; connect-src 'self' http://localhost:4000 https://*; style-src 'self' 'unsafe-inline'";

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".map": "application/json; charset=utf-8",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".txt": "text/plain; charset=utf-8",
};

function refuse(response, status, text) {
  response.writeHead(status, {
    "Content-Type": "text/plain; charset=utf-8",
    "Cache-Control": "no-store",
  });
  response.end(`${text}\n`);
}

// The file under root that a request path names, with its size, or null when it
// names none or would lead outside root (also through a symbolic link).
async function resolveUnderRoot(root, realRoot, requestUrl) {
  let path;
  try {
    path = decodeURIComponent(new URL(requestUrl, "http://localhost").pathname);
  } catch {
    return null;
  }
  if (path.includes("\0") || path.includes("\\")) return null;
  if (path.endsWith("/")) path += "index.html";
  const candidate = resolve(root, `.${path}`);
  if (!candidate.startsWith(root + sep)) return null;
  try {
    const real = await realpath(candidate);
    if (!real.startsWith(realRoot + sep)) return null;
    const found = await stat(real);
    return found.isFile() ? { path: real, size: found.size } : null;
  } catch {
    return null;
  }
}

export async function createStaticHandler(rootFolder) {
  const root = resolve(rootFolder);
  const realRoot = await realpath(root);
  return async (request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.setHeader("Allow", "GET, HEAD");
      refuse(response, 405, "Method not allowed");
      return;
    }
    const file = await resolveUnderRoot(root, realRoot, request.url);
    if (!file) {
      refuse(response, 404, "Not found");
      return;
    }
    const type = contentTypes[extname(file.path).toLowerCase()] ?? "application/octet-stream";
    const headers = {
      "Content-Type": type,
      "Cache-Control": "no-store",
      "X-Content-Type-Options": "nosniff",
    };
    if (type.startsWith("text/html")) headers["Content-Security-Policy"] = contentSecurityPolicy;
    response.writeHead(200, { ...headers, "Content-Length": file.size });
    if (request.method === "HEAD") {
      response.end();
      return;
    }
    createReadStream(file.path)
      .on("error", () => response.destroy())
      .pipe(response);
  };
}
