// Calls into the window shell's native commands. Outside the shell (an
// ordinary browser) the page is in preview mode and calls none.

export const insideShell =
  typeof window === "object" && window !== null && window.__shellInternals != null;

export const tunnelName = "veltaro";

// The shell's script bridge module, a page file whose path relative to this
// script the build hands in; kept out of the bundle so that the page loads it
// only on its first native call.
let loadBridgeModule = () => import(VELTARO_BRIDGE_MODULE);
let bridgeModule = null;

// Lets a test hand in its own bridge module.
export function setBridgeModuleLoader(loader) {
  loadBridgeModule = loader;
  bridgeModule = null;
}

export async function invokeNative(command, args) {
  if (bridgeModule === null) {
    // A failed load is not kept, so a later call tries again.
    bridgeModule = loadBridgeModule().catch((failure) => {
      bridgeModule = null;
      throw failure;
    });
  }
  const { invoke } = await bridgeModule;
  return invoke(command, args);
}
