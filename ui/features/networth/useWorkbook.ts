// The workbook's local copy of the accounts: edits show at once and are saved
// in the background; a failed save re-reads the stored accounts.
import { useCallback, useRef, useState } from 'react';
import { deleteAccount, updateAccount } from '../../data/cache';
import type { AccountRow } from '../context';

export type AccountPatch = Partial<Pick<AccountRow, 'name' | 'type' | 'balanceUsd'>>;

// What decides that the accounts view brought something new for the copy.
function signature(rows: readonly AccountRow[]): string {
  return rows.map((a) => [a.id, a.name, a.type, a.balanceUsd, a.isLiability].join('\u0000')).join('\u0001');
}

export interface Workbook {
  rows: AccountRow[];
  change: (id: string, patch: AccountPatch) => Promise<void>;
  remove: (id: string) => Promise<void>;
}

export function useWorkbook(stored: AccountRow[]): Workbook {
  const [rows, setRows] = useState(stored);
  const [seen, setSeen] = useState(() => signature(stored));
  const sig = signature(stored);
  // taken in the render that sees the change, so the old copy never shows with the new view
  if (sig !== seen) {
    setSeen(sig);
    setRows(stored);
  }
  const latest = useRef(stored);
  latest.current = stored;

  const reread = useCallback(() => {
    setRows(latest.current);
  }, []);

  const change = useCallback(
    async (id: string, patch: AccountPatch) => {
      setRows((rs) => rs.map((r) => (r.id === id ? { ...r, ...patch } : r)));
      const { error } = await updateAccount(id, patch);
      if (error) reread();
    },
    [reread],
  );

  const remove = useCallback(
    async (id: string) => {
      setRows((rs) => rs.filter((r) => r.id !== id));
      const { error } = await deleteAccount(id);
      if (error) reread();
    },
    [reread],
  );

  return { rows, change, remove };
}
