// The application script's entry: the views draw every change of the state, the tunnel is
// watched while it shows up, then the page starts.
import { startApp } from "./flows.js";
import { pauseAnimationsWhileHidden } from "./hidden-page.js";
import { onStateChange } from "./state.js";
import { followTunnel, watchWindowForTunnel } from "./tunnel-watch.js";
import { drawStateChange } from "./views.js";

onStateChange((change) => {
  drawStateChange(change);
  followTunnel();
});
watchWindowForTunnel();
pauseAnimationsWhileHidden();
startApp();
