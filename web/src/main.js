// The application script's entry: the views draw every change of the state, then the page starts.
import { startApp } from "./flows.js";
import { onStateChange } from "./state.js";
import { drawStateChange } from "./views.js";

onStateChange(drawStateChange);
startApp();
