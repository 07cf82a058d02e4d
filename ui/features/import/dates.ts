// Statement dates to YYYY-MM-DD. Day-first and month-first files look alike
// (03/04/2026), so the order is read from the whole column: the orders under
// which every date is real; when more than one gives different days, the user
// chooses.

export type DateOrder = 'DMY' | 'MDY' | 'YMD';

export const DATE_ORDERS: readonly DateOrder[] = ['MDY', 'DMY', 'YMD'];

/** How the choice reads, with the example the user can recognise. */
export const DATE_ORDER_LABEL: Readonly<Record<DateOrder, string>> = {
  DMY: 'Day first (31/01)',
  MDY: 'Month first (01/31)',
  YMD: 'Year first (2026/01/31)',
};

const MONTHS = ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec'];

function pad2(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

// A group that took no part reads as '', which gives no day.
function fullYear(y = ''): number {
  const n = Number(y);
  if (y.length !== 2) return n;
  return n < 70 ? 2000 + n : 1900 + n;
}

/** The day as text when it is a real calendar day. */
function day(y: number, m: number, d: number): string | null {
  if (!(y >= 1000 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31)) return null;
  const t = new Date(Date.UTC(y, m - 1, d));
  if (t.getUTCMonth() !== m - 1) return null;
  return `${y}-${pad2(m)}-${pad2(d)}`;
}

function monthOf(name = ''): number {
  return MONTHS.indexOf(name.slice(0, 3).toLowerCase()) + 1;
}

// Spreadsheet day numbers count from 30 Dec 1899.
const SHEET_EPOCH_MS = Date.UTC(1899, 11, 30);

/** A date in the given order, or null. Year-first with four digits, YYYYMMDD and month names read in any order. */
export function parseDate(raw: string, order: DateOrder): string | null {
  // a time after the day (ISO "T…", or " 14:05") is not needed
  const s = raw
    .trim()
    .replace(/(?:T|\s+)\d{1,2}:\d{2}.*$/, '')
    .replace(/'/g, '/');
  let m = /^(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})$/.exec(s);
  if (m) return day(Number(m[1]), Number(m[2]), Number(m[3]));
  m = /^(\d{4})(\d{2})(\d{2})$/.exec(s);
  if (m) return day(Number(m[1]), Number(m[2]), Number(m[3]));
  m = /^(\d{1,2})[-/. ]([A-Za-z]{3,9})\.?[-/. ,]*(\d{2}|\d{4})$/.exec(s);
  if (m) return day(fullYear(m[3]), monthOf(m[2]), Number(m[1]));
  m = /^([A-Za-z]{3,9})\.?[-/. ](\d{1,2}),?[-/. ]+(\d{2}|\d{4})$/.exec(s);
  if (m) return day(fullYear(m[3]), monthOf(m[1]), Number(m[2]));
  m = /^(\d{1,2})\s*[-/.]\s*(\d{1,2})\s*[-/.]\s*(\d{2}|\d{4})$/.exec(s);
  if (m) {
    if (order === 'DMY') return day(fullYear(m[3]), Number(m[2]), Number(m[1]));
    if (order === 'MDY') return day(fullYear(m[3]), Number(m[1]), Number(m[2]));
    return day(fullYear(m[1]), Number(m[2]), Number(m[3]));
  }
  m = /^(\d{5})(?:\.\d+)?$/.exec(s);
  if (m) return new Date(SHEET_EPOCH_MS + Number(m[1]) * 86_400_000).toISOString().slice(0, 10);
  return null;
}

export interface DateOrders {
  /** Orders that read the most samples as real days (a broken row does not rule one out), best guess first. */
  fits: DateOrder[];
  /** True when two fitting orders read some sample as different days. */
  ambiguous: boolean;
}

/** Which orders read the samples best; ties prefer month first (the app's US English), then day first. */
export function detectDateOrders(samples: readonly string[]): DateOrders {
  const dates = samples.map((s) => s.trim()).filter((s) => s !== '');
  const counts = DATE_ORDERS.map((o) => dates.filter((s) => parseDate(s, o) !== null).length);
  const best = Math.max(...counts);
  const fits = best > 0 ? DATE_ORDERS.filter((_, i) => counts[i] === best) : [];
  const ambiguous = fits.length > 1 && dates.some((s) => new Set(fits.map((o) => parseDate(s, o))).size > 1);
  return { fits, ambiguous };
}
