// Keyword rules standing in for the service's assistant. Earlier rules win:
// "disconnect" contains "connect", and "turn off the kill switch" is not a disconnect.

function describeProtection(privacy) {
  if (!privacy.vpn_connected) {
    return "You're not connected right now, so your traffic isn't protected yet. Say \"connect\" to secure it.";
  }
  const parts = [
    "You're connected and protected.",
    privacy.dns_protection ? "DNS protection is on" : "DNS protection is off",
    privacy.tracker_blocking ? "trackers are blocked" : "trackers are not blocked",
    privacy.kill_switch ? "and the kill switch is on." : "and the kill switch is off.",
  ];
  return `${parts[0]} ${parts[1]}, ${parts[2]} ${parts[3]}`;
}

const offWord = /\b(?:off|disable|without)\b/g;
const offAfterStealth = /\boff\b/g;

// "<off, disable or without> … stealth" or "stealth … off". Written as one pattern with ".*"
// between the words, each "off" would rescan the rest of the message: quadratic in a long one.
// Here the message is scanned forward a fixed number of times.
function asksStealthOff(text) {
  offWord.lastIndex = 0;
  if (offWord.exec(text) && text.includes("stealth", offWord.lastIndex)) return true;
  const stealthAt = text.indexOf("stealth");
  if (stealthAt < 0) return false;
  offAfterStealth.lastIndex = stealthAt + "stealth".length;
  return offAfterStealth.test(text);
}

const rules = [
  {
    matches: /kill[\s-]?switch/,
    answer(message) {
      const killSwitch = !/\b(off|disable|disabled|deactivate|stop)\b/.test(message);
      return {
        reply: killSwitch
          ? "Kill switch is on: traffic is blocked if the tunnel drops."
          : "Kill switch is off.",
        action: "apply_settings",
        settings: { killSwitch },
      };
    },
  },
  {
    // There is no action that turns stealth off; say so rather than turn it on.
    matches: { test: asksStealthOff },
    answer: () => ({
      reply: "I can't turn stealth mode off by voice — use the Stealth mode switch.",
    }),
  },
  {
    matches: /stealth|censor|firewall|china|iran|russia|amnezia|obfuscat/,
    answer: () => ({
      reply: "Stealth mode on — connecting through AmneziaWG so the tunnel is hard to spot.",
      action: "enable_stealth",
    }),
  },
  {
    matches: /disconnect|turn off|switch off|\bstop\b|go offline/,
    answer: (message, privacy) => ({
      reply: privacy.vpn_connected
        ? "Disconnecting you now."
        : "You're not connected, but I'll make sure the tunnel is down.",
      action: "disconnect",
    }),
  },
  {
    matches: /connect|fastest|protect me|secure me|turn on|go online/,
    answer: (message, privacy) => ({
      reply: privacy.vpn_connected
        ? "You're already protected — reconnecting you to the fastest server."
        : "Connecting you to the fastest server.",
      action: "connect",
    }),
  },
  {
    matches: /status|safe|protected|privacy|am i|dns|tracker/,
    answer: (message, privacy) => ({ reply: describeProtection(privacy) }),
  },
];

const fallback = (privacy) => ({
  reply: `${privacy.vpn_connected ? "You're protected." : "You're not connected."} I can connect, disconnect, turn on stealth mode or switch the kill switch on and off.`,
});

// privacyState comes from the page; anything missing counts as off.
export function answerAssistant(message, privacyState) {
  const privacy = {
    vpn_connected: privacyState?.vpn_connected === true,
    dns_protection: privacyState?.dns_protection === true,
    tracker_blocking: privacyState?.tracker_blocking === true,
    kill_switch: privacyState?.kill_switch === true,
  };
  const text = message.toLowerCase();
  const rule = rules.find((candidate) => candidate.matches.test(text));
  return rule ? rule.answer(text, privacy) : fallback(privacy);
}
