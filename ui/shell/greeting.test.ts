import { describe, expect, it } from 'vitest';
import { greeting, overviewTitle } from './greeting';

const at = (h: number, m: number) => new Date(2026, 11, 14, h, m, 0);

describe('greeting', () => {
  it.each([
    [0, 0, 'Good morning'],
    [11, 59, 'Good morning'],
    [12, 0, 'Good afternoon'],
    [17, 59, 'Good afternoon'],
    [18, 0, 'Good evening'],
    [23, 59, 'Good evening'],
  ])('%i:%i is %s', (h, m, want) => {
    expect(greeting(at(h, m))).toBe(want);
  });

  it('adds the trimmed name after a comma, and is the greeting alone without one', () => {
    expect(overviewTitle(at(9, 0), ' Ada ')).toBe('Good morning, Ada');
    expect(overviewTitle(at(9, 0), '')).toBe('Good morning');
    expect(overviewTitle(at(19, 0), '   ')).toBe('Good evening');
  });
});

describe('overview subtitle', () => {
  it('is the long weekday, month and day in US English', async () => {
    const { fmtWeekdayDate } = await import('../data/dates');
    expect(fmtWeekdayDate(new Date(2026, 11, 14, 9, 0))).toBe('Monday, December 14');
  });
});
