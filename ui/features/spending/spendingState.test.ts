import { describe, expect, it } from 'vitest';
import { INITIAL_SPENDING, spendingReducer, type SpendingAction, type SpendingState } from './spendingState';
import { PAGE_SIZE } from './table';

const run = (actions: SpendingAction[], from: SpendingState = INITIAL_SPENDING) =>
  actions.reduce(spendingReducer, from);

// a table narrowed and lengthened: searched, filtered by a category, two pages shown
const busy = run([{ type: 'search', text: 'cafe' }, { type: 'slice', key: 'd' }, { type: 'more' }]);

describe('what the spending screen shows', () => {
  it('narrowing the table starts it at its first page again; more rows add a page', () => {
    expect([busy.search, busy.catFilter, busy.pageSize]).toEqual(['cafe', 'd', 2 * PAGE_SIZE]);
    expect(run([{ type: 'search', text: 'caf' }], busy).pageSize).toBe(PAGE_SIZE);
    expect(run([{ type: 'slice', key: null }], busy)).toMatchObject({ catFilter: null, pageSize: PAGE_SIZE });
  });

  it.each<{ name: string; action: SpendingAction; expected: Partial<SpendingState> }>([
    {
      name: 'a period chip',
      action: { type: 'period', key: 'week' },
      expected: { periodKey: 'week', chipPressed: true },
    },
    {
      name: 'a custom range',
      action: { type: 'custom', range: { start: '2026-01-01', end: '2026-01-31' } },
      expected: { periodKey: 'custom', custom: { start: '2026-01-01', end: '2026-01-31' }, chipPressed: false },
    },
  ])('$name starts the table afresh', ({ action, expected }) => {
    expect(run([action], busy)).toEqual({
      ...busy,
      ...expected,
      search: '',
      catFilter: null,
      iconFilter: null,
      pageSize: PAGE_SIZE,
    });
  });

  it("a slice filters by the tab's kind; switching tabs drops the filter and keeps the search", () => {
    const icons = run([{ type: 'tab', tab: 'icons' }], busy);
    expect([icons.tab, icons.catFilter, icons.iconFilter, icons.search]).toEqual(['icons', null, null, 'cafe']);
    expect(run([{ type: 'slice', key: 'coffee' }], icons)).toMatchObject({ catFilter: null, iconFilter: 'coffee' });
  });

  it('clearing the filter or the search leaves the rest as it is', () => {
    expect(run([{ type: 'clearFilter' }], busy)).toEqual({ ...busy, catFilter: null });
    expect(run([{ type: 'clearSearch' }], busy)).toEqual({ ...busy, search: '' });
  });
});
