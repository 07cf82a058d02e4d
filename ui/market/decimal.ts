// Fixed-decimal number text without Intl. Building the first Intl number
// formatter of a page costs 50-60 ms of ICU set-up, paid by whichever screen
// formats a number first; the two groupings the currency table uses are
// written here instead, to the same result as Intl.NumberFormat with
// minimum = maximum fraction digits: the number's shortest round-trip decimal
// rounded half away from zero (1.005 → "1.01"), "-" kept on a negative zero.

/** "thousands": 1,234,567 (en-US); "lakh": 12,34,567 (en-IN); "none": 1234567. */
export type Grouping = 'thousands' | 'lakh' | 'none';

/** The grouping a number-formatting locale uses, or null for a locale not handled here. */
export function groupingOf(locale: string): Exclude<Grouping, 'none'> | null {
  if (locale === 'en-US') return 'thousands';
  if (locale === 'en-IN') return 'lakh';
  return null;
}

// Increments a string of decimal digits by one unit in its last place ("0999" → "1000").
function incrementDigits(d: string): string {
  const i = d.search(/9*$/) - 1; // the digit before the trailing nines, -1 when all are nines
  const zeros = '0'.repeat(d.length - i - 1);
  if (i < 0) return `1${zeros}`;
  return d.slice(0, i) + String.fromCharCode(d.charCodeAt(i) + 1) + zeros;
}

/** A non-negative finite number with exactly `digits` decimals: [integer digits, fraction digits]. */
function roundShortest(x: number, digits: number): [string, string] {
  const s = String(x);
  const e = s.indexOf('e');
  const mant = e < 0 ? s : s.slice(0, e);
  const exp = e < 0 ? 0 : Number(s.slice(e + 1));
  const dot = mant.indexOf('.');
  let all = dot < 0 ? mant : mant.slice(0, dot) + mant.slice(dot + 1);
  // position of the decimal point within `all`
  let point = (dot < 0 ? mant.length : dot) + exp;
  if (point <= 0) {
    all = '0'.repeat(1 - point) + all;
    point = 1;
  }
  const keep = point + digits;
  if (all.length < keep) all += '0'.repeat(keep - all.length);
  let kept = all.slice(0, keep);
  // the text is the shortest decimal, so a 5 after the kept digits is at least a half
  if (all.length > keep && all.charCodeAt(keep) >= 53) {
    const bumped = incrementDigits(kept);
    if (bumped.length > kept.length) point += 1;
    kept = bumped;
  }
  const int = kept.slice(0, point).replace(/^0+(?=\d)/, '');
  return [int, kept.slice(point)];
}

function group(int: string, grouping: Grouping): string {
  if (grouping === 'none' || int.length <= 3) return int;
  const last = int.slice(-3);
  let rest = int.slice(0, -3);
  const size = grouping === 'lakh' ? 2 : 3;
  const parts: string[] = [];
  while (rest.length > size) {
    parts.unshift(rest.slice(-size));
    rest = rest.slice(0, -size);
  }
  parts.unshift(rest);
  return `${parts.join(',')},${last}`;
}

/** `n` with exactly `digits` decimals (0-20) in the given grouping, as Intl.NumberFormat writes it. */
export function formatDecimal(n: number, digits: number, grouping: Grouping): string {
  const negative = n < 0 || Object.is(n, -0);
  if (Number.isNaN(n)) return 'NaN';
  if (!Number.isFinite(n)) return negative ? '-∞' : '∞';
  const [int, frac] = roundShortest(Math.abs(n), digits);
  const body = frac ? `${group(int, grouping)}.${frac}` : group(int, grouping);
  return negative ? `-${body}` : body;
}
