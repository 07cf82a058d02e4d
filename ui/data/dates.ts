// Local calendar days (YYYY-MM-DD, no time part) and the date texts shown on
// screen. Days are always interpreted in the machine's local time zone; stored
// timestamps are UTC ISO texts.
import { now } from './clock';

function pad2(n: number): string {
  return n < 10 ? `0${n}` : String(n);
}

/** The local calendar day of a moment. */
export function localDay(d: Date): string {
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
}

/** True for a real calendar day written as YYYY-MM-DD (2026-02-30 is not one). */
export function isLocalDay(s: unknown): s is string {
  return typeof s === 'string' && parseLocalDay(s) !== null;
}

/** A calendar day's year, month (1-12) and day of the month. */
export interface DayParts {
  year: number;
  month: number;
  day: number;
}

/** The `n` digits of `s` from `at` as a number, or -1 when one is not a digit. */
function digits(s: string, at: number, n: number): number {
  let v = 0;
  for (let i = at; i < at + n; i++) {
    const c = s.charCodeAt(i) - 48;
    if (c < 0 || c > 9) return -1;
    v = v * 10 + c;
  }
  return v;
}

/**
 * The parts of a YYYY-MM-DD text naming a real calendar day (2026-02-30 is
 * not one), or null. Read by hand, without a Date: lists read thousands of days.
 */
export function dayParts(s: string): DayParts | null {
  if (s.length !== 10 || s[4] !== '-' || s[7] !== '-') return null;
  const year = digits(s, 0, 4);
  const month = digits(s, 5, 2);
  const day = digits(s, 8, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1) return null;
  return day <= daysInMonth(year, month) ? { year, month, day } : null;
}

/** Days in a month (1-12) of a year of the Gregorian calendar. */
function daysInMonth(year: number, month: number): number {
  if (month === 2) return year % 4 === 0 && (year % 100 !== 0 || year % 400 === 0) ? 29 : 28;
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}

/** Local midnight of a YYYY-MM-DD day, or null when the text is not a real day. */
export function parseLocalDay(s: string): Date | null {
  const p = dayParts(s);
  if (!p) return null;
  const d = new Date(p.year, p.month - 1, p.day);
  // Date reads the years 0 to 99 as 1900 to 1999
  return d.getFullYear() === p.year ? d : null;
}

/** The day n days after (or before, for negative n) a given day; calendar arithmetic, DST-safe. */
export function addDays(day: string, n: number): string {
  const d = parseLocalDay(day);
  if (!d) throw new Error(`not a calendar day: ${day}`);
  return localDay(new Date(d.getFullYear(), d.getMonth(), d.getDate() + n));
}

/** Whole calendar days from a to b (positive when b is later). */
export function daysBetween(a: string, b: string): number {
  const da = parseLocalDay(a);
  const db = parseLocalDay(b);
  if (!da || !db) return NaN;
  // UTC dates of the same calendar days avoid 23- or 25-hour DST days
  const ua = Date.UTC(da.getFullYear(), da.getMonth(), da.getDate());
  const ub = Date.UTC(db.getFullYear(), db.getMonth(), db.getDate());
  return Math.round((ub - ua) / 86_400_000);
}

/** The month of a local day or moment as YYYY-MM. */
export function monthKey(d: string | Date): string {
  return typeof d === 'string' ? d.slice(0, 7) : localDay(d).slice(0, 7);
}

/** The UTC month of a timestamp or moment as YYYY-MM. */
export function utcMonthKey(t: string | number | Date): string {
  const d = t instanceof Date ? t : new Date(t);
  return `${d.getUTCFullYear()}-${pad2(d.getUTCMonth() + 1)}`;
}

/** First day of the local month containing a day. */
export function startOfMonth(day: string): string {
  return `${day.slice(0, 7)}-01`;
}

/** The local day of a timestamp text, or null when it is not a time. */
export function dayOfTimestamp(iso: string): string | null {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? null : localDay(d);
}

/** The local day as a Date for display, accepting either a day or a timestamp. */
function toDate(v: string | Date): Date | null {
  if (v instanceof Date) return Number.isNaN(v.getTime()) ? null : v;
  return parseLocalDay(v) ?? (Number.isNaN(new Date(v).getTime()) ? null : new Date(v));
}

// Building a formatter costs far more than using one; lists format thousands of dates.
const formatters = new Map<string, Intl.DateTimeFormat>();

function fmt(v: string | Date, opts: Intl.DateTimeFormatOptions): string {
  const d = toDate(v);
  if (!d) return '';
  const key = JSON.stringify(opts);
  let f = formatters.get(key);
  if (!f) formatters.set(key, (f = new Intl.DateTimeFormat('en-US', opts)));
  return f.format(d);
}

// Texts are always en-US, so a day's short text is a fixed month name and the
// day number, and its month text a month name and the year: no formatter is built for it (the first one built on a page costs
// tens of milliseconds) and none is run per day.
const SHORT_MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const LONG_MONTHS = [
  'January',
  'February',
  'March',
  'April',
  'May',
  'June',
  'July',
  'August',
  'September',
  'October',
  'November',
  'December',
];

/** A day text or a moment as a local date, without Intl; null for anything else. */
function plainDate(v: string | Date): Date | null {
  if (typeof v === 'string') return parseLocalDay(v);
  return Number.isNaN(v.getTime()) ? null : v;
}

/** The parts of a day text that a Date would read as that day; a list formats thousands of days without one. */
function plainDay(v: string | Date): DayParts | null {
  if (typeof v !== 'string') return null;
  const p = dayParts(v);
  return p && p.year >= 100 ? p : null;
}

/** "Mar 5" */
export function fmtShortDate(v: string | Date): string {
  const p = plainDay(v);
  if (p) return `${SHORT_MONTHS[p.month - 1]} ${p.day}`;
  const d = plainDate(v);
  if (d) return `${SHORT_MONTHS[d.getMonth()]} ${d.getDate()}`;
  return fmt(v, { month: 'short', day: 'numeric' });
}

/** "Mar 5, 2026"; a YYYY-MM-DD day reads as that calendar day in every time zone. */
export function fmtMediumDate(v: string | Date): string {
  const p = plainDay(v);
  if (p) return `${SHORT_MONTHS[p.month - 1]} ${p.day}, ${p.year}`;
  const d = plainDate(v);
  if (d) return `${SHORT_MONTHS[d.getMonth()]} ${d.getDate()}, ${d.getFullYear()}`;
  return fmt(v, { month: 'short', day: 'numeric', year: 'numeric' });
}

/** "March 5, 2026" */
export function fmtLongDate(v: string | Date): string {
  return fmt(v, { month: 'long', day: 'numeric', year: 'numeric' });
}

const WEEKDAYS = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];

/** "Monday, December 14" (the overview's header: written without a formatter, so the first screen builds none) */
export function fmtWeekdayDate(v: string | Date): string {
  const d = plainDate(v);
  if (d) return `${WEEKDAYS[d.getDay()]}, ${LONG_MONTHS[d.getMonth()]} ${d.getDate()}`;
  return fmt(v, { weekday: 'long', month: 'long', day: 'numeric' });
}

/** "March 2026" */
export function fmtMonthYear(v: string | Date): string {
  const d = typeof v === 'string' ? parseLocalDay(v) : null;
  if (d) return `${LONG_MONTHS[d.getMonth()]} ${d.getFullYear()}`;
  return fmt(v, { month: 'long', year: 'numeric' });
}

/** "Dec 2026" */
export function fmtShortMonthYear(v: string | Date): string {
  return fmt(v, { month: 'short', year: 'numeric' });
}

/** "3:05 PM" */
export function fmtTime(v: string | Date): string {
  return fmt(v, { hour: 'numeric', minute: '2-digit' });
}

/** YYYYMMDD of the current local day, as used in proposed file names. */
export function compactToday(): string {
  return localDay(now()).replaceAll('-', '');
}
