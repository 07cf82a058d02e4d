import { describe, expect, it } from 'vitest';
import { addDays, fmtMediumDate, fmtMonthYear, fmtShortDate, fmtWeekdayDate, parseLocalDay } from './dates';

describe('day texts written without a formatter', () => {
  it.each([
    ['fmtShortDate', fmtShortDate, { month: 'short', day: 'numeric' }],
    ['fmtMonthYear', fmtMonthYear, { month: 'long', year: 'numeric' }],
    ['fmtWeekdayDate', fmtWeekdayDate, { weekday: 'long', month: 'long', day: 'numeric' }],
    ['fmtMediumDate', fmtMediumDate, { month: 'short', day: 'numeric', year: 'numeric' }],
  ] as const)('%s writes every calendar day as the formatter does', (_, f, opts) => {
    const intl = new Intl.DateTimeFormat('en-US', opts);
    // a year around a leap day, every month and both DST changes
    for (let day = '2023-12-25'; day < '2025-01-10'; day = addDays(day, 1)) {
      const [y = NaN, m = NaN, d = NaN] = day.split('-').map(Number);
      expect(f(day), day).toBe(intl.format(new Date(y, m - 1, d)));
      expect(f(new Date(y, m - 1, d, 23, 59)), day).toBe(intl.format(new Date(y, m - 1, d, 23, 59)));
    }
  });

  it.each([
    [fmtShortDate, '2026-03-05', 'Mar 5'],
    [fmtShortDate, '2026-09-30', 'Sep 30'],
    [fmtShortDate, '2026-03-05T12:00:00', 'Mar 5'],
    [fmtShortDate, new Date(2026, 11, 15, 23, 59), 'Dec 15'],
    [fmtShortDate, 'not a day', ''],
    [fmtMonthYear, '2026-09-01', 'September 2026'],
    [fmtMonthYear, new Date(2026, 0, 31), 'January 2026'],
    [fmtMonthYear, '', ''],
    [fmtMediumDate, '2024-03-05', 'Mar 5, 2024'],
    [fmtMediumDate, new Date(2026, 11, 15, 23, 59), 'Dec 15, 2026'],
    [fmtMediumDate, 'not a day', ''],
  ])('%o of %o -> %j', (f, input, want) => {
    expect(f(input)).toBe(want);
  });
});

describe('parseLocalDay', () => {
  it.each([
    ['2024-02-29', [2024, 1, 29]],
    ['2000-02-29', [2000, 1, 29]],
    ['2026-12-31', [2026, 11, 31]],
    ['0100-01-01', [100, 0, 1]],
    ['2023-02-29', null],
    ['1900-02-29', null],
    ['2026-04-31', null],
    ['2026-13-01', null],
    ['2026-00-10', null],
    ['2026-01-00', null],
    // a Date would read these years as 1900 to 1999
    ['0050-01-01', null],
    ['2026-1-05', null],
    ['2026-01-05 ', null],
    ['2026/01/05', null],
    ['2026-01-0x', null],
    ['', null],
  ] as const)('%j is %j', (text, want) => {
    const d = parseLocalDay(text);
    expect(d && [d.getFullYear(), d.getMonth(), d.getDate(), d.getHours()]).toEqual(want && [...want, 0]);
  });
});
