// The application script's entry.
import { startApp } from "./flows.js";

startApp();
