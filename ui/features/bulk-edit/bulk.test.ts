import { describe, expect, it } from 'vitest';
import { toRow, type TxnRecord } from '../transactions/row';
import {
  applyButtonText,
  bothSidesNote,
  bulkMatches,
  currentCategoryText,
  currentIconText,
  emptyListText,
  listHeader,
  shownSide,
  splitSides,
  undoGroups,
} from './bulk';

let n = 0;
const row = (merchant: string, category: string, over: Partial<TxnRecord> = {}) =>
  toRow({ id: `r${n++}`, date: '2024-06-02', merchant, amountUsd: 12.5, category, icon: 'home', ...over });

describe('matching', () => {
  const rows = [
    row('Tuition Co', 'necessary'),
    row('Bookshop', 'discretionary', { note: 'tuition books' }),
    row('Tuition refund', 'income', { icon: 'refund' }),
    row('Price 12.5', 'necessary'),
  ];

  it('searches merchant and note, not amounts, and splits spending from income', () => {
    expect(bulkMatches(rows, '  TUITION ').map((r) => r.merchant)).toEqual([
      'Tuition Co',
      'Bookshop',
      'Tuition refund',
    ]);
    expect(bulkMatches(rows, '12.5').map((r) => r.merchant)).toEqual(['Price 12.5']);
    expect(bulkMatches(rows, '   ')).toEqual([]);
    const sides = splitSides(bulkMatches(rows, 'tuition'));
    expect([sides.spend.length, sides.income.length]).toEqual([2, 1]);
    expect(shownSide(sides, null)).toBe('spend');
    expect(shownSide(splitSides(bulkMatches(rows, 'refund')), null)).toBe('income');
    expect(bothSidesNote(' tuition ')).toBe(
      "“tuition” matches both money out and money in. They're edited separately, so an income row can never pick up a spending category.",
    );
  });

  it('names the list and its emptiness', () => {
    expect(listHeader(1, 'spend', true)).toBe('1 SPENDING MATCH');
    expect(listHeader(3, 'income', true)).toBe('3 INCOME MATCHES');
    expect(listHeader(0, 'spend', false)).toBe('MATCHES');
    expect(emptyListText('spend', 'zz', 'period', 'June 2024')).toBe('No spending matches “zz” in June 2024.');
    expect(emptyListText('income', 'zz', 'all', 'June 2024')).toBe('No income matches “zz”.');
    expect(emptyListText('spend', '', 'all', '')).toBe('Type a merchant or note to find transactions.');
  });

  it('describes the current values of the selection', () => {
    const a = row('A', 'necessary', { icon: '' });
    const b = row('B', 'wasteful', { icon: 'other' });
    expect(currentCategoryText([a], 'Impulse')).toBe('Currently: Necessary. Leave unchanged.');
    expect(currentCategoryText([a, b], 'Impulse')).toBe('Currently: Mixed. Leave unchanged.');
    expect(currentCategoryText([], 'Impulse')).toBe('Currently: —. Leave unchanged.');
    expect(currentIconText([a, b], 'spend')).toBe('Currently: Other.');
  });

  it.each([
    [{ busy: true, selected: 2, picked: true, side: 'spend' }, 'Applying…'],
    [{ busy: false, selected: 0, picked: true, side: 'spend' }, 'Select transactions'],
    [{ busy: false, selected: 2, picked: false, side: 'spend' }, 'Pick a category or icon'],
    [{ busy: false, selected: 2, picked: false, side: 'income' }, 'Pick a source'],
    [{ busy: false, selected: 1, picked: true, side: 'spend' }, 'Apply to 1 transaction'],
    [{ busy: false, selected: 3, picked: true, side: 'income' }, 'Apply to 3 transactions'],
  ] as const)('apply button %o reads %s', (state, text) => {
    expect(applyButtonText(state)).toBe(text);
  });
});

describe('undoGroups', () => {
  it('groups rows by their former values of the changed fields only', () => {
    const before = [
      { id: 'a', code: 'f', icon: 'coffee' },
      { id: 'b', code: 'd', icon: 'coffee' },
      { id: 'c', code: 'f', icon: 'bar' },
    ];
    expect(undoGroups(before, { code: 'n' })).toEqual([
      { ids: ['a', 'c'], changes: { code: 'f' } },
      { ids: ['b'], changes: { code: 'd' } },
    ]);
    expect(undoGroups(before, { code: 'n', icon: 'home' })).toHaveLength(3);
    expect(undoGroups(before, { icon: 'home' })).toEqual([
      { ids: ['a', 'b'], changes: { icon: 'coffee' } },
      { ids: ['c'], changes: { icon: 'bar' } },
    ]);
  });
});
