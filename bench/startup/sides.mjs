// What is measured: the program, in the configuration it ships with or with one of the web
// engine's other settings forced, and Chromium showing the same page files as an app window.
import { mkdirSync } from "node:fs";
import { join } from "node:path";

// The program's configurations, each by the environment that selects it. Where the program
// turns acceleration off it also turns the DMA-BUF renderer off, unless the variable says "0".
export const veltaroVariants = {
  // As shipped: the program picks the engine's settings for the machine itself.
  auto: {},
  // The engine's own defaults.
  default: { VELTARO_HARDWARE_ACCELERATION: "default" },
  // Hardware acceleration policy "never", and the DMA-BUF renderer off.
  never: { VELTARO_HARDWARE_ACCELERATION: "never" },
  // Policy "never" alone.
  "never-only": { VELTARO_HARDWARE_ACCELERATION: "never", WEBKIT_DISABLE_DMABUF_RENDERER: "0" },
  // The engine's defaults but one.
  "no-dmabuf": { VELTARO_HARDWARE_ACCELERATION: "default", WEBKIT_DISABLE_DMABUF_RENDERER: "1" },
  "no-compositing": {
    VELTARO_HARDWARE_ACCELERATION: "default",
    WEBKIT_DISABLE_COMPOSITING_MODE: "1",
  },
  "cpu-rendering": {
    VELTARO_HARDWARE_ACCELERATION: "default",
    WEBKIT_SKIA_ENABLE_CPU_RENDERING: "1",
  },
};

// Kept off the network, as the machine has none, and without the infobar that would shrink
// the page's viewport; otherwise Chromium's defaults.
const chromiumFlags = [
  "--no-sandbox",
  "--test-type",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--window-size=480,780",
];

// The folders one run writes to, all fresh and inside `folder`.
function freshFolders(folder) {
  const folders = {
    appData: join(folder, "appdata"),
    records: join(folder, "stand-in-records"),
    data: join(folder, "xdg-data"),
    config: join(folder, "xdg-config"),
    cache: join(folder, "xdg-cache"),
    profile: join(folder, "chromium-profile"),
  };
  for (const path of Object.values(folders)) mkdirSync(path, { recursive: true });
  return folders;
}

export function veltaroSide(variant, { program, repository }) {
  const settings = veltaroVariants[variant];
  if (!settings) throw new Error(`no such configuration: ${variant}`);
  return {
    name: variant === "auto" ? "veltaro" : `veltaro:${variant}`,
    command(folder, displayEnv) {
      const folders = freshFolders(folder);
      const env = {
        ...displayEnv,
        PATH: `${join(repository, "dev", "tools")}:${displayEnv.PATH}`,
        VELTARO_STANDIN_DIR: folders.records,
        APPDATA: folders.appData,
        XDG_DATA_HOME: folders.data,
        XDG_CONFIG_HOME: folders.config,
        XDG_CACHE_HOME: folders.cache,
        ...settings,
      };
      return { command: program, args: [], env };
    },
  };
}

export function chromiumSide({ pageUrl }) {
  return {
    name: "chromium",
    command(folder, displayEnv) {
      const folders = freshFolders(folder);
      const env = {
        ...displayEnv,
        XDG_CONFIG_HOME: folders.config,
        XDG_CACHE_HOME: folders.cache,
        XDG_DATA_HOME: folders.data,
      };
      const args = [`--app=${pageUrl}`, `--user-data-dir=${folders.profile}`, ...chromiumFlags];
      return { command: "chromium", args, env };
    },
  };
}
