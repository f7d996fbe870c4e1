// The page's modules import one another one way: no module reaches itself through its
// imports. The imports are read by esbuild, the bundler of the page, so every form counts.
import assert from "node:assert/strict";
import { readdirSync } from "node:fs";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { build } from "esbuild";

const repository = fileURLToPath(new URL("../..", import.meta.url));
const sourceFolder = "web/src";

// Module → the modules of web/src that it imports, by paths relative to the repository.
async function importGraph() {
  const modules = readdirSync(`${repository}/${sourceFolder}`)
    .filter((name) => name.endsWith(".js"))
    .map((name) => `${sourceFolder}/${name}`);
  const { metafile } = await build({
    absWorkingDir: repository,
    entryPoints: modules,
    bundle: true,
    format: "esm",
    write: false,
    outdir: "imports-out",
    metafile: true,
    logLevel: "silent",
  });
  const graph = new Map(modules.map((module) => [module, []]));
  for (const [module, { imports }] of Object.entries(metafile.inputs)) {
    graph.set(
      module,
      imports.map((imported) => imported.path).filter((path) => graph.has(path)),
    );
  }
  return graph;
}

// The first circle found, as the modules along it with the first one again at the end, or null.
function findCircle(graph) {
  const done = new Set();
  const path = [];
  const visit = (module) => {
    const onPath = path.indexOf(module);
    if (onPath !== -1) return [...path.slice(onPath), module];
    if (done.has(module)) return null;
    path.push(module);
    for (const imported of graph.get(module) ?? []) {
      const circle = visit(imported);
      if (circle) return circle;
    }
    path.pop();
    done.add(module);
    return null;
  };
  for (const module of graph.keys()) {
    const circle = visit(module);
    if (circle) return circle;
  }
  return null;
}

test("the circle finder finds circles and only circles", () => {
  const cases = [
    [{ a: ["b"], b: ["c"], c: [] }, null],
    [{ a: ["b", "c"], b: ["c"], c: [] }, null],
    [{ a: ["b"], b: ["c"], c: ["a"] }, ["a", "b", "c", "a"]],
    [{ a: ["b"], b: ["c"], c: ["b"] }, ["b", "c", "b"]],
    [{ a: ["a"] }, ["a", "a"]],
  ];
  for (const [edges, circle] of cases) {
    assert.deepEqual(findCircle(new Map(Object.entries(edges))), circle, JSON.stringify(edges));
  }
});

test("the modules of web/src import one another without a circle", async () => {
  const graph = await importGraph();
  // The entry reaches the flows, so the imports were read at all.
  assert.ok(graph.get(`${sourceFolder}/main.js`).includes(`${sourceFolder}/flows.js`));
  assert.equal(findCircle(graph), null);
});
