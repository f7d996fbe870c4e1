// The page files' paths as the build names them (web/page-files.json), for the tests that
// serve, fetch or stand in for those files: { page, styleSheet, appScript, bridgeModule }.
import { readFileSync } from "node:fs";

export const pageFiles = JSON.parse(
  readFileSync(new URL("../../web/page-files.json", import.meta.url), "utf8"),
);
