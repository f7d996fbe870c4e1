// Figures over rounds: min, median and max per side, the ratio of medians to Chromium's, and
// the ratio in each round.
export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

export function spread(values) {
  return { min: Math.min(...values), median: median(values), max: Math.max(...values) };
}

// The median of the slopes between every two points (Theil and Sen): one sample that another
// program's use of the same libraries pushed down or up does not tilt it.
export function robustSlope(points) {
  const slopes = [];
  for (let i = 0; i < points.length; i += 1) {
    for (let j = i + 1; j < points.length; j += 1) {
      slopes.push((points[j].y - points[i].y) / (points[j].x - points[i].x));
    }
  }
  return slopes.length === 0 ? 0 : median(slopes);
}

// The least-squares slope of y over x.
export function slope(points) {
  const n = points.length;
  const meanX = points.reduce((s, p) => s + p.x, 0) / n;
  const meanY = points.reduce((s, p) => s + p.y, 0) / n;
  const num = points.reduce((s, p) => s + (p.x - meanX) * (p.y - meanY), 0);
  const den = points.reduce((s, p) => s + (p.x - meanX) ** 2, 0);
  return den === 0 ? 0 : num / den;
}

const format = (value, digits) => (value === undefined ? "-" : value.toFixed(digits));

function cell({ min, median: mid, max }, digits) {
  return `${format(min, digits)} / ${format(mid, digits)} / ${format(max, digits)}`;
}

// One table per measured configuration of the program, each against Chromium.
export function startupTable(summary, { reference = "chromium" } = {}) {
  const lines = [];
  const base = summary.sides[reference];
  for (const [name, side] of Object.entries(summary.sides)) {
    if (name === reference) continue;
    lines.push("");
    lines.push(`${name} against ${reference} (min / median / max; ratio of medians; per round)`);
    const header = ["", name, reference, "ratio", "rounds"];
    const rows = [header];
    for (const [key, { label, digits }] of Object.entries(summary.figures)) {
      if (!side.figures[key] || !base?.figures[key]) continue;
      const ours = side.figures[key];
      const theirs = base.figures[key];
      rows.push([
        label,
        cell(ours, digits),
        cell(theirs, digits),
        format(ours.median / theirs.median, 2),
        side.ratios[key].map((r) => format(r, 2)).join(" "),
      ]);
    }
    const widths = header.map((_, i) => Math.max(...rows.map((row) => row[i].length)));
    for (const row of rows) {
      const padded = row.map((text, i) =>
        i === 0 ? text.padEnd(widths[i]) : text.padStart(widths[i]),
      );
      lines.push(padded.join("  "));
    }
  }
  return lines.join("\n");
}

export function growthTable(growth) {
  const lines = [];
  for (const [name, side] of Object.entries(growth)) {
    lines.push("");
    lines.push(`${name}: memory every 10 connect/disconnect cycles (MiB)`);
    lines.push(`  cycles  ${side.points.map((p) => String(p.cycles).padStart(6)).join("")}`);
    lines.push(`  PSS     ${side.points.map((p) => p.pssMiB.toFixed(1).padStart(6)).join("")}`);
    lines.push(`  USS     ${side.points.map((p) => p.ussMiB.toFixed(1).padStart(6)).join("")}`);
    lines.push(
      `  growth after ${side.warmUpCycles} cycles (median of slopes): ` +
        `PSS ${side.pssMiBPerCycle.toFixed(3)} MiB/cycle, ` +
        `USS ${side.ussMiBPerCycle.toFixed(3)} MiB/cycle`,
    );
    lines.push(
      `  (least squares: PSS ${side.leastSquares.pssMiBPerCycle.toFixed(3)}, ` +
        `USS ${side.leastSquares.ussMiBPerCycle.toFixed(3)} MiB/cycle)`,
    );
  }
  return lines.join("\n");
}
