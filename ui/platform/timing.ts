// Timings for benchmarks: a benchmark that wants them puts an array at
// `window.__vantrelTimings` before the page's scripts run; otherwise nothing
// is measured or kept.

export interface Timing {
  name: string;
  ms: number;
}

/** Runs `work`, noting its duration under `name` when a benchmark listens. */
export function timed<T>(name: string, work: () => T): T {
  const sink = (globalThis as { __vantrelTimings?: unknown }).__vantrelTimings;
  if (!Array.isArray(sink)) return work();
  const t0 = performance.now();
  try {
    return work();
  } finally {
    (sink as Timing[]).push({ name, ms: performance.now() - t0 });
  }
}

/** Notes a duration measured elsewhere (e.g. across an await), when a benchmark listens. */
export function noteTiming(name: string, ms: number): void {
  const sink = (globalThis as { __vantrelTimings?: unknown }).__vantrelTimings;
  if (Array.isArray(sink)) (sink as Timing[]).push({ name, ms });
}
