// What the spending screen shows of the transactions: the period, the table's
// search, filter and length, and the breakdown's tab, with the rules that tie
// them: a new period starts the table afresh, a new tab drops the filter it
// no longer lists, and a narrower table starts again at its first page.
import type { BreakdownTab } from './Breakdown';
import type { CalendarPeriod, CustomRange, PeriodKey } from './periods';
import { PAGE_SIZE } from './table';

export interface SpendingState {
  periodKey: PeriodKey;
  custom: CustomRange | null;
  /** A period chip was pressed: the period no longer follows the newest transaction. */
  chipPressed: boolean;
  search: string;
  catFilter: string | null;
  iconFilter: string | null;
  pageSize: number;
  tab: BreakdownTab;
}

export type SpendingAction =
  | { type: 'period'; key: CalendarPeriod }
  | { type: 'custom'; range: CustomRange }
  | { type: 'search'; text: string }
  | { type: 'clearSearch' }
  | { type: 'tab'; tab: BreakdownTab }
  /** A slice of the breakdown pressed (null: pressed again), filtering by the tab's kind. */
  | { type: 'slice'; key: string | null }
  | { type: 'clearFilter' }
  | { type: 'more' };

export const INITIAL_SPENDING: SpendingState = {
  periodKey: 'month',
  custom: null,
  chipPressed: false,
  search: '',
  catFilter: null,
  iconFilter: null,
  pageSize: PAGE_SIZE,
  tab: 'categories',
};

const freshTable = { pageSize: PAGE_SIZE, search: '', catFilter: null, iconFilter: null };

export function spendingReducer(s: SpendingState, a: SpendingAction): SpendingState {
  switch (a.type) {
    case 'period':
      return { ...s, ...freshTable, periodKey: a.key, chipPressed: true };
    case 'custom':
      return { ...s, ...freshTable, periodKey: 'custom', custom: a.range };
    case 'search':
      return { ...s, search: a.text, pageSize: PAGE_SIZE };
    case 'clearSearch':
      return { ...s, search: '' };
    case 'tab':
      return { ...s, tab: a.tab, catFilter: null, iconFilter: null };
    case 'slice':
      return s.tab === 'categories'
        ? { ...s, catFilter: a.key, pageSize: PAGE_SIZE }
        : { ...s, iconFilter: a.key, pageSize: PAGE_SIZE };
    case 'clearFilter':
      return { ...s, catFilter: null, iconFilter: null };
    case 'more':
      return { ...s, pageSize: s.pageSize + PAGE_SIZE };
  }
}
