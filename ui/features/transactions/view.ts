// The transactions view shared by the screens: every row newest first and the
// month groups, rebuilt whenever the shared cache changes (both on first read).
import { useCallback, useMemo, useReducer } from 'react';
import { useCache } from '../../hooks/useCache';
import { now } from '../../data/clock';
import { createRunFold } from '../../data/runFold';
import type { TransactionsView, TxnRow } from '../context';
import { monthGroups } from './months';
import { categoryCode } from './categories';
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
  records.forEach((r, i) => {
    const kept = lastRecords[i] === r ? lastRows[i] : undefined;
    if (kept !== undefined) {
      rows[i] = kept;
      return;
    }
    if (!moved) {
      const byRecord = new Map<TxnRecord, TxnRow>();
      lastRecords.forEach((rec, j) => {
        const row = lastRows[j];
        if (row !== undefined) byRecord.set(rec, row);
      });
      moved = byRecord;
    }
    rows[i] = moved.get(r) ?? toRow(r);
  });
  lastRecords = records;
  lastRows = rows.slice();
  return rows.sort(transactionOrder);
}

/** The latest day among the records, or '' when none has one. */
function newestDay(records: readonly TxnRecord[]): string {
  let newest = '';
  for (const r of records) {
    const d = r.date;
    if (d && d > newest) newest = d;
  }
  return newest;
}

/** The rows of a run whose day passes the test, in the full list's order. */
function rowsOfRun(run: readonly TxnRecord[], [test]: readonly [(iso: string) => boolean]): TxnRow[] {
  const picked: TxnRow[] = [];
  for (const r of run) if (test(r.date ?? '')) picked.push(toRow(r));
  // stable: ties keep record order, as in the full list
  return picked.sort(transactionOrder);
}

/** The `n` newest rows of a run, newest first, made only for the records from the run's n-th latest day on. */
function newestOfRun(run: readonly TxnRecord[], [n]: readonly [number]): TxnRow[] {
  const days: string[] = [];
  for (const r of run) {
    const d = r.date;
    const nth = days[n - 1];
    if (!d || (days.length >= n && nth !== undefined && d <= nth)) continue;
    let at = days.length;
    while (at > 0 && (days[at - 1] ?? '') < d) at--;
    days.splice(at, 0, d);
    if (days.length > n) days.pop();
  }
  const cut = days.at(-1);
  if (cut === undefined) return [];
  const picked: TxnRow[] = [];
  for (const r of run) if ((r.date ?? '') >= cut) picked.push(toRow(r));
  // stable: ties keep record order, as in the full list
  return picked.sort(transactionOrder).slice(0, n);
}

// The screens ask for these after every change: each run's part is kept while
// its records are the same, so a change makes rows for one run. A period's
// rows are kept for as long as the screen asks with the same test.
const newestRuns = createRunFold(newestOfRun);
const newestDays = createRunFold(newestDay);
const rowRuns = createRunFold(rowsOfRun);

export function buildTransactionsView(records: readonly TxnRecord[], loading: boolean): TransactionsView {
  const at = now();
  // Every row and the month groups are made on first read: a screen that
  // shows one period picks its rows from the records and is drawn without them.
  let all: TxnRow[] | undefined;
  let months: TransactionsView['months'] | undefined;
  let newest: string | null | undefined;
  const view: TransactionsView = {
    hasAny: records.length > 0,
    loading,
    get all() {
      all ??= rowsOf(records);
      return all;
    },
    get months() {
      months ??= monthGroups(view.all, at);
      return months;
    },
    get newestIso() {
      if (newest === undefined) {
        let day = '';
        for (const d of newestDays(records, [])) if (d > day) day = d;
        newest = day || null;
      }
      return newest;
    },
    rowsWhere(test) {
      if (all) return all.filter((r) => test(r.iso));
      // the runs' rows are each in order: the sort merges them, ties staying in record order
      return rowRuns(records, [test]).flat().sort(transactionOrder);
    },
    rowsOfCategory(code) {
      if (all) return all.filter((r) => r.code === code);
      const picked: TxnRow[] = [];
      for (const r of records) if (categoryCode(r.category) === code) picked.push(toRow(r));
      return picked.sort(transactionOrder);
    },
    newest(n) {
      if (all) return all.slice(0, n);
      const picked = newestRuns(records, [n]).flat();
      return picked.sort(transactionOrder).slice(0, n);
    },
  };
  return view;
}

export function useTransactions(): TransactionsView {
  const { loading, data } = useCache();
  return useMemo(() => buildTransactionsView(data.transactions, loading), [data.transactions, loading]);
}
