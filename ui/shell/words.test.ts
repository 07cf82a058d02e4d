// Texts that put a period's label, a range or the currency's name inside a
// sentence: the label keeps sentence case, a range is not called a month, the
// currency is the user's own, and a start-up failure speaks in the user's words.
import { describe, expect, it } from 'vitest';
import { emptyListText } from '../features/bulk-edit/bulk';
import { countNote, customPeriod, inSentence, periodRange } from '../features/spending/periods';
import { CURRENCY_NOUNS } from '../market/currency';
import { startupFailureText } from './start/failureText';

const TODAY = '2026-12-15';
const month = periodRange('month', TODAY, TODAY);
const pastMonth = periodRange('month', '2026-10-10', TODAY);
const week = periodRange('week', TODAY, TODAY);
const range = customPeriod({ start: '2026-10-01', end: '2026-11-30' }, TODAY);

describe('words inside sentences', () => {
  it.each([
    [
      'empty spending card, current month',
      `No transactions for ${inSentence(month.label)} yet`,
      'No transactions for this month yet',
    ],
    [
      'empty spending card, past month',
      `No transactions for ${inSentence(pastMonth.label)}`,
      'No transactions for October 2026',
    ],
    ['search placeholder', `Search ${inSentence(month.label)}'s transactions…`, "Search this month's transactions…"],
    ['empty breakdown, current week', `No spending in ${inSentence(week.label)}.`, 'No spending in this week.'],
    [
      'empty breakdown, custom range',
      `No spending in ${inSentence(range.label)}.`,
      'No spending in Oct 1, 2026 – Nov 30, 2026.',
    ],
    [
      'bulk editor, no match in the period',
      emptyListText('spend', 'zz', 'period', inSentence(month.label)),
      'No spending matches “zz” in this month.',
    ],
    ['count of a past month', countNote(pastMonth.key), 'this month'],
    ['count of a custom range', countNote(range.key), 'in this range'],
    ['onboarding summary, GBP', `sats and ${CURRENCY_NOUNS.GBP}`, 'sats and pounds'],
    ['onboarding summary, JPY', `sats and ${CURRENCY_NOUNS.JPY}`, 'sats and yen'],
  ])('%s', (_where, text, expected) => {
    expect(text).toBe(expected);
  });

  it.each([
    ['could not decrypt store (wrong keychain key?)', /system keyring/],
    ['corrupt key in keychain: wrong length', /system keyring, is damaged/],
    ['store file truncated', /cut short/],
  ])('start-up failure "%s" is told without the store\'s terms', (message, words) => {
    const text = startupFailureText(message);
    expect(text).toMatch(words);
    expect(text).not.toMatch(/keychain|decrypt|store/);
  });

  it('a start-up failure it does not know is shown as it came', () => {
    expect(startupFailureText('Permission denied')).toBe('Permission denied');
  });
});
