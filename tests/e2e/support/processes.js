// What a program of a test left behind. The processes themselves are started and stopped
// through dev/processes/processes.js.
import { environmentHolds, liveProcesses } from "../../../dev/processes/processes.js";

// The processes, other than this one, whose environment holds `entry` ("NAME=value") or whose
// process group is `group`: what a program left behind, its webview's helpers included.
export function processesMarkedBy(entry, group) {
  return liveProcesses()
    .filter((found) => found.group === group || environmentHolds(found.pid, entry))
    .map(({ pid, command }) => ({ pid, command }));
}
