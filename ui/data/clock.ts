// The one clock of the interface. Everything that stamps or compares times reads
// it here, so tests can pin the time (or use fake timers, which also move Date).

let source: (() => number) | null = null;

/** Pins the clock to a fixed time or a function of time; null goes back to the real clock. */
export function setNow(t: Date | number | (() => number) | null): void {
  if (t === null) source = null;
  else if (typeof t === 'function') source = t;
  else {
    const ms = typeof t === 'number' ? t : t.getTime();
    source = () => ms;
  }
}

/** Milliseconds since the Unix epoch. */
export function nowMs(): number {
  return source ? source() : Date.now();
}

export function now(): Date {
  return new Date(nowMs());
}

/** The current time as a 24-character UTC timestamp (YYYY-MM-DDTHH:mm:ss.sssZ). */
export function nowIso(): string {
  return now().toISOString();
}

/** Today's local calendar day as YYYY-MM-DD. */
export function today(): string {
  const d = now();
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
}

function pad2(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}
