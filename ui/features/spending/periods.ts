// Calendar periods of the spending screen, on the local calendar: Sunday-start
// weeks, months, quarters, years, and a custom range with both ends included.
import {
  addDays,
  fmtMediumDate,
  fmtMonthYear,
  fmtShortDate,
  monthKey,
  parseLocalDay,
  localDay,
} from '../../data/dates';
import type { TxnRow } from '../context';

export type CalendarPeriod = 'week' | 'month' | 'quarter' | 'year';
export type PeriodKey = CalendarPeriod | 'custom';

export const PERIODS: ReadonlyArray<{ key: CalendarPeriod; chip: string; current: string }> = [
  { key: 'week', chip: 'Week', current: 'This week' },
  { key: 'month', chip: 'Month', current: 'This month' },
  { key: 'quarter', chip: 'Quarter', current: 'This quarter' },
  { key: 'year', chip: 'Year', current: 'This year' },
];

/** A period's label as it reads inside a sentence: "this month", but "June 2024". */
export function inSentence(label: string): string {
  return PERIODS.some((p) => p.current === label) ? label.charAt(0).toLowerCase() + label.slice(1) : label;
}

/** What the transaction count of a period that is over stands for. */
export function countNote(key: string): string {
  return key === 'custom' ? 'in this range' : `this ${PERIODS.some((p) => p.key === key) ? key : 'month'}`;
}

export interface CustomRange {
  start: string;
  end: string;
}

/** Which rows a period holds and what it is called. */
export interface PeriodRange {
  key: PeriodKey;
  /** First day included. */
  start: string;
  /** Calendar periods: first day after the period. Custom: last day included. */
  end: string;
  label: string;
  shareLabel: string;
  inProgress: boolean;
}

const pad2 = (n: number) => (n < 10 ? `0${n}` : String(n));
const ymd = (y: number, m0: number) => {
  const d = new Date(y, m0, 1);
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-01`;
};

export function periodRange(key: CalendarPeriod, anchor: string, today: string): PeriodRange {
  const a = parseLocalDay(anchor);
  if (!a) throw new Error(`not a calendar day: ${anchor}`);
  const y = a.getFullYear();
  const m0 = a.getMonth();
  let start: string;
  let end: string;
  let shareLabel: string;
  switch (key) {
    case 'week':
      start = addDays(anchor, -a.getDay());
      end = addDays(start, 7);
      shareLabel = `${fmtShortDate(start)} – ${fmtShortDate(addDays(end, -1))}`;
      break;
    case 'month':
      start = ymd(y, m0);
      end = ymd(y, m0 + 1);
      shareLabel = fmtMonthYear(start);
      break;
    case 'quarter': {
      const q0 = Math.floor(m0 / 3) * 3;
      start = ymd(y, q0);
      end = ymd(y, q0 + 3);
      shareLabel = `Q${q0 / 3 + 1} ${y}`;
      break;
    }
    case 'year':
      start = ymd(y, 0);
      end = ymd(y + 1, 0);
      shareLabel = String(y);
      break;
  }
  const inProgress = end > today;
  const current = PERIODS.find((p) => p.key === key)!.current;
  return { key, start, end, shareLabel, inProgress, label: inProgress ? current : shareLabel };
}

export function customPeriod(range: CustomRange, today: string): PeriodRange {
  const label = `${fmtMediumDate(range.start)} – ${fmtMediumDate(range.end)}`;
  return {
    key: 'custom',
    start: range.start,
    end: range.end,
    label,
    shareLabel: label,
    inProgress: range.end >= today,
  };
}

export function inPeriod(p: Pick<PeriodRange, 'key' | 'start' | 'end'>, iso: string): boolean {
  return p.key === 'custom' ? p.start <= iso && iso <= p.end : p.start <= iso && iso < p.end;
}

/**
 * Until a period chip is pressed the screen opens on the newest transaction's
 * month (its last day) when that is not the current month; otherwise on today.
 */
export function anchorDate(newestIso: string | null | undefined, today: string, chipPressed: boolean): string {
  if (chipPressed || !newestIso || !parseLocalDay(newestIso) || monthKey(newestIso) === monthKey(today)) return today;
  const d = parseLocalDay(newestIso)!;
  return localDay(new Date(d.getFullYear(), d.getMonth() + 1, 0));
}

/** Rows of `all` (newest first) inside the period, keeping their order. */
export function rowsInPeriod(all: readonly TxnRow[], p: PeriodRange): TxnRow[] {
  return all.filter((r) => inPeriod(p, r.iso));
}
