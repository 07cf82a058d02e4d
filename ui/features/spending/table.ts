// Which rows the spending table lists, and what it says when none match.
import type { TxnRow } from '../context';

export const PAGE_SIZE = 100;

export interface TableFilter {
  category: string | null;
  icon: string | null;
  search: string;
}

/** The text a row is searched in: merchant, note and the dollar amount. */
export function searchText(r: TxnRow): string {
  return `${r.merchant} ${r.note ?? ''} ${r.amountUsd}`.toLowerCase();
}

export function filterRows(rows: readonly TxnRow[], f: TableFilter): TxnRow[] {
  const q = f.search.trim().toLowerCase();
  return rows.filter(
    (r) =>
      (f.category === null || r.code === f.category) &&
      (f.icon === null || (r.icon || 'other') === f.icon) &&
      (!q || searchText(r).includes(q)),
  );
}

export function noMatchText(search: string, categoryLabel: string | null, iconLabel: string | null): string {
  const q = search.trim();
  return (
    'No transactions match' +
    (q ? ` “${q}”` : '') +
    (categoryLabel ? ` in ${categoryLabel}` : '') +
    (iconLabel ? ` in ${iconLabel}` : '') +
    '.'
  );
}

export function showMoreText(left: number): string {
  return `Show more · ${left} left`;
}

export function matchCountText(n: number): string {
  return `${n} transaction${n === 1 ? '' : 's'}`;
}
