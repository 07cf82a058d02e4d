import { describe, expect, it } from 'vitest';
import { iconInfo, ICON_KEYS, INCOME_SOURCES, SPEND_ICONS } from '../icons/icons';
import { GLYPHS } from '../icons/glyphs';
import { categoryCode, categoryLabel } from './categories';
import { toRow, transactionOrder, type TxnRecord } from './row';

const rec = (over: Partial<TxnRecord>): TxnRecord => ({
  id: 'x',
  date: '2024-06-02',
  merchant: 'Shop',
  amountUsd: 10,
  category: 'necessary',
  icon: 'home',
  note: null,
  source: 'manual',
  btcPriceUsd: 60000,
  createdAt: '2024-06-02T10:00:00.000Z',
  ...over,
});

describe('toRow', () => {
  it('maps a stored record to the row keys', () => {
    expect(toRow(rec({ id: 'a', at: '2024-06-02T09:00:00Z', plaidAccountId: 'acc', category: 'income' }))).toEqual({
      id: 'a',
      merchant: 'Shop',
      code: 'i',
      amountUsd: 10,
      icon: 'home',
      shortDate: 'Jun 2',
      note: null,
      source: 'manual',
      iso: '2024-06-02',
      txnAt: '2024-06-02T09:00:00Z',
      createdAt: '2024-06-02T10:00:00.000Z',
      plaidAccountId: 'acc',
      priceUsd: 60000,
    });
  });

  it.each([
    ['bitcoin', 'b'],
    ['necessary', 'n'],
    ['discretionary', 'd'],
    ['wasteful', 'f'],
    ['income', 'i'],
    // unknown names, including ones an object would inherit, count as the watched category
    ['groceries', 'f'],
    ['toString', 'f'],
    ['__proto__', 'f'],
    ['', 'f'],
  ])('category %s has code %s', (name, code) => {
    expect(categoryCode(name)).toBe(code);
  });

  it('labels the watched category with the user name, "Wasteful" when empty', () => {
    expect(categoryLabel('f', 'Dining')).toBe('Dining');
    expect(categoryLabel('f', '')).toBe('Wasteful');
  });
});

describe('transactionOrder', () => {
  it('sorts newest date first, timed before untimed on a day, then later creation', () => {
    const rows = [
      rec({ id: 'old', date: '2024-06-01' }),
      rec({ id: 'typed-late', createdAt: '2024-06-02T20:00:00.000Z' }),
      rec({ id: 'typed-early', createdAt: '2024-06-02T08:00:00.000Z' }),
      rec({ id: 'bank-9', at: '2024-06-02T09:00:00Z', createdAt: '2024-06-01T00:00:00.000Z' }),
      rec({ id: 'bank-15', at: '2024-06-02T15:00:00Z', createdAt: '2024-06-01T00:00:00.000Z' }),
      // 10:00 at UTC+02:00 is 08:00Z, before the 09:00Z one although its text sorts later
      rec({ id: 'bank-8z', at: '2024-06-02T10:00:00+02:00', createdAt: '2024-06-01T00:00:00.000Z' }),
      rec({ id: 'no-created', createdAt: null }),
      rec({ id: 'new', date: '2024-06-03' }),
    ].map(toRow);
    expect(rows.sort(transactionOrder).map((r) => r.id)).toEqual([
      'new',
      'bank-15',
      'bank-9',
      'bank-8z',
      'typed-late',
      'typed-early',
      'no-created',
      'old',
    ]);
  });
});

describe('icon set', () => {
  it('has 45 keys, each with a glyph of its own', () => {
    expect(SPEND_ICONS).toHaveLength(40);
    expect(INCOME_SOURCES).toHaveLength(6);
    expect(ICON_KEYS).toHaveLength(45);
    expect(ICON_KEYS.filter((k) => !GLYPHS[k])).toEqual([]);
  });

  it('offers spending icons alphabetically by label', () => {
    const labels = SPEND_ICONS.map((i) => i.label);
    expect(labels).toEqual([...labels].sort());
  });

  it('reads "Gifts" for the shared key and "Other" for unknown keys', () => {
    expect(iconInfo('gift').label).toBe('Gifts');
    expect(iconInfo('cart')).toMatchObject({ label: 'Other', color: '#8C857A' });
  });
});

describe('rowsOf', () => {
  it('follows a replaced record and keeps rows of unchanged ones', async () => {
    const { rowsOf } = await import('./view');
    const a = rec({ id: 'a', merchant: 'Old' });
    const b = rec({ id: 'b', date: '2024-06-01' });
    const first = rowsOf([a, b]);
    const second = rowsOf([{ ...a, merchant: 'New' }, b]);
    expect(second.map((r) => r.merchant)).toEqual(['New', 'Shop']);
    expect(second[1]).toBe(first[1]);
  });

  it('keeps the rows of records that moved after a removal', async () => {
    const { rowsOf } = await import('./view');
    const [a, b, c] = [
      rec({ id: 'a', date: '2024-06-03' }),
      rec({ id: 'b', date: '2024-06-02' }),
      rec({ id: 'c', date: '2024-06-01' }),
    ];
    const first = rowsOf([a, b, c]);
    const second = rowsOf([b, c]);
    expect(second.map((r) => r.id)).toEqual(['b', 'c']);
    expect(second[0]).toBe(first[1]);
    expect(second[1]).toBe(first[2]);
  });
});

describe('buildTransactionsView', () => {
  it('picks a period’s rows in the full list’s order, before and after the full list is made', async () => {
    const { buildTransactionsView } = await import('./view');
    // ties on a day: a timed bank row, two typed rows with and without creation times, stored out of order
    const records = [
      rec({ id: 'may', date: '2024-05-31' }),
      rec({ id: 'typed-early', createdAt: '2024-06-02T08:00:00.000Z' }),
      rec({ id: 'tie-1', createdAt: null }),
      rec({ id: 'bank', at: '2024-06-02T09:00:00Z' }),
      rec({ id: 'tie-2', createdAt: null }),
      rec({ id: 'jul', date: '2024-07-01' }),
      rec({ id: 'typed-late', createdAt: '2024-06-02T20:00:00.000Z' }),
    ];
    const june = (iso: string) => iso >= '2024-06-01' && iso < '2024-07-01';
    const lazy = buildTransactionsView(records, false);
    const picked = lazy.rowsWhere(june).map((r) => r.id);
    expect(lazy.newestIso).toBe('2024-07-01');

    const eager = buildTransactionsView(records, false);
    const fromAll = eager.all.filter((r) => june(r.iso)).map((r) => r.id);
    expect(picked).toEqual(['bank', 'typed-late', 'typed-early', 'tie-1', 'tie-2']);
    expect(picked).toEqual(fromAll);
    expect(eager.rowsWhere(june).map((r) => r.id)).toEqual(fromAll);
    expect(eager.newestIso).toBe(eager.all[0]!.iso);
    expect(buildTransactionsView([], false).newestIso).toBeNull();

    // the newest rows, picked from the records or cut from the full list, in the same order
    for (const n of [1, 3, 4, 7, 10]) {
      expect(
        buildTransactionsView(records, false)
          .newest(n)
          .map((r) => r.id),
      ).toEqual(eager.all.slice(0, n).map((r) => r.id));
      expect(eager.newest(n)).toEqual(eager.all.slice(0, n));
    }
    expect(buildTransactionsView([], false).newest(6)).toEqual([]);

    // one category's rows, picked from the records or filtered from the full list
    const withCategories = records.map((r, i) => ({ ...r, category: i % 2 ? 'bitcoin' : 'income' }));
    const full = buildTransactionsView(withCategories, false);
    const buys = full.all.filter((r) => r.code === 'b').map((r) => r.id);
    expect(
      buildTransactionsView(withCategories, false)
        .rowsOfCategory('b')
        .map((r) => r.id),
    ).toEqual(buys);
    expect(full.rowsOfCategory('b').map((r) => r.id)).toEqual(buys);
  });
});

describe('the views after a change, from kept runs', () => {
  // 700 records over three runs, days in no order, many on the same day
  const base = (): TxnRecord[] =>
    Array.from({ length: 700 }, (_, i) =>
      rec({
        id: `r${i}`,
        date: `2024-0${1 + ((i * 5) % 6)}-${String(1 + ((i * 11) % 28)).padStart(2, '0')}`,
        createdAt: `2024-01-01T00:00:${String(i % 60).padStart(2, '0')}.000Z`,
      }),
    );
  const at = (l: TxnRecord[], i: number, patch: Partial<TxnRecord>) =>
    l.map((r, k) => (k === i ? { ...r, ...patch } : r));

  it.each<[string, (l: TxnRecord[]) => TxnRecord[]]>([
    ['a record added', (l) => [...l, rec({ id: 'new', date: '2024-06-28' })]],
    ['a record edited', (l) => at(l, 650, { merchant: 'Renamed' })],
    ['a newest record deleted', (l) => l.filter((r) => r.date !== '2024-06-28' || r.id === 'r5')],
    ['a category changed', (l) => at(l, 400, { category: 'income' })],
    ['a record moved to a later month', (l) => at(l, 10, { date: '2024-07-01' })],
    ['a newest record moved to an earlier month', (l) => at(l, 5, { date: '2023-12-31' })],
    ['a tie on the newest day and time', (l) => [...l, rec({ id: 'tie', date: '2024-06-28', createdAt: null })]],
  ])('%s: the newest rows, a period’s rows and the newest day as the full list gives them', async (_, change) => {
    const { buildTransactionsView } = await import('./view');
    const june = (iso: string) => iso >= '2024-06-01' && iso < '2024-07-01';
    const list = base();
    const before = buildTransactionsView(list, false);
    before.newest(8);
    before.rowsWhere(june);
    expect(before.newestIso).toBe('2024-06-28');
    const after = change(list);
    const full = buildTransactionsView(after, false).all;
    const view = buildTransactionsView(after, false);
    expect(view.newest(8)).toEqual(full.slice(0, 8));
    expect(view.rowsWhere(june)).toEqual(full.filter((r) => june(r.iso)));
    expect(view.newestIso).toBe(full[0]!.iso);
  });
});
