// The transactions view shared by the screens: every row newest first and the
// month groups, rebuilt whenever the shared cache changes (the groups on first
// read).
import { useCallback, useMemo, useReducer } from 'react';
import { useCache } from '../../data/cache';
import { now } from '../../data/clock';
import type { TransactionsView, TxnRow } from '../context';
import { monthGroups } from '../spending/summary';
import { toRow, transactionOrder, type TxnRecord } from './row';

// The provider replaces a record object when it changes and hands out the same
// objects otherwise, so a row made once per record object stays right; after a
// change only the changed records are turned into rows again.
const rowOfRecord = new WeakMap<TxnRecord, TxnRow>();

function rowOf(r: TxnRecord): TxnRow {
  let row = rowOfRecord.get(r);
  if (!row) {
    row = toRow(r);
    rowOfRecord.set(r, row);
  }
  return row;
}

export function rowsOf(records: readonly TxnRecord[]): TxnRow[] {
  return records.map(rowOf).sort(transactionOrder);
}

export function buildTransactionsView(records: readonly TxnRecord[], loading: boolean, refetch: () => void): TransactionsView {
  const all = rowsOf(records);
  const at = now();
  let months: TransactionsView['months'] | undefined;
  // Grouping every month is left to the first screen that reads the groups, so
  // a screen that shows one period is drawn without it.
  return {
    all, hasAny: all.length > 0, loading, refetch,
    get months() {
      months ??= monthGroups(all, at);
      return months;
    },
  };
}

export function useTransactions(): TransactionsView {
  const { loading, data } = useCache();
  const [tick, bump] = useReducer((n: number) => n + 1, 0);
  const refetch = useCallback(() => bump(), []);
  return useMemo(
    () => buildTransactionsView(data.transactions, loading, refetch),
    // tick forces a rebuild on refetch
    [data.transactions, loading, tick, refetch],
  );
}
