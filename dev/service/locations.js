// The fixed list of server locations the stand-in offers. Endpoints are in the
// documentation address range: nothing answers there, which is the point.
export const locations = [
  {
    id: "de-fra",
    flag: "🇩🇪",
    city: "Frankfurt",
    country: "Germany",
    load: 0.41,
    tier: "standard",
    endpoint: "203.0.113.11:51820",
  },
  {
    id: "nl-ams",
    flag: "🇳🇱",
    city: "Amsterdam",
    country: "Netherlands",
    load: 0.36,
    tier: "standard",
    endpoint: "203.0.113.12:51820",
  },
  {
    id: "gb-lon",
    flag: "🇬🇧",
    city: "London",
    country: "United Kingdom",
    load: 0.58,
    tier: "standard",
    endpoint: "203.0.113.13:51820",
  },
  {
    id: "us-nyc",
    flag: "🇺🇸",
    city: "New York",
    country: "United States",
    load: 0.67,
    tier: "standard",
    endpoint: "203.0.113.14:51820",
  },
  {
    id: "us-sfo",
    flag: "🇺🇸",
    city: "San Francisco",
    country: "United States",
    load: 0.49,
    tier: "premium",
    endpoint: "203.0.113.15:51820",
  },
  {
    id: "se-sto",
    flag: "🇸🇪",
    city: "Stockholm",
    country: "Sweden",
    load: 0.18,
    tier: "standard",
    endpoint: "203.0.113.16:51820",
  },
  {
    id: "ch-zrh",
    flag: "🇨🇭",
    city: "Zurich",
    country: "Switzerland",
    load: 0.27,
    tier: "premium",
    endpoint: "203.0.113.17:51820",
  },
  {
    id: "jp-tyo",
    flag: "🇯🇵",
    city: "Tokyo",
    country: "Japan",
    load: 0.52,
    tier: "premium",
    endpoint: "203.0.113.18:51820",
  },
];

// What the page receives: the public fields only, in the list's order.
export function publicLocation({ id, flag, city, country, load, tier }) {
  return { id, flag, city, country, load, tier };
}

export function findLocation(id) {
  return locations.find((location) => location.id === id) ?? null;
}

export function leastLoadedLocation() {
  return locations.reduce((best, location) => (location.load < best.load ? location : best));
}
