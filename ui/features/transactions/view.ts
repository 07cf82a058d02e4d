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
// change only the changed records are turned into rows again. Updates and
// appends keep every other record at its place, so the last list is matched by
// position first (a WeakMap lookup per record cost more than making the row);
// a record found elsewhere, as after a removal, is looked up by object.
let lastRecords: readonly TxnRecord[] = [];
let lastRows: TxnRow[] = [];

export function rowsOf(records: readonly TxnRecord[]): TxnRow[] {
  const rows: TxnRow[] = new Array(records.length);
  let moved: Map<TxnRecord, TxnRow> | null = null;
  for (let i = 0; i < records.length; i++) {
    const r = records[i];
    if (lastRecords[i] === r) {
      rows[i] = lastRows[i];
      continue;
    }
    if (!moved) {
      moved = new Map();
      for (let j = 0; j < lastRecords.length; j++) moved.set(lastRecords[j], lastRows[j]);
    }
    rows[i] = moved.get(r) ?? toRow(r);
  }
  lastRecords = records;
  lastRows = rows.slice();
  return rows.sort(transactionOrder);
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
