// Changes to transactions. None of these fail: each gives `error` null or the
// provider's message.
import { provider } from '../../data/cache';
import { runChange, runCreate, type ChangeResult } from '../../data/change';
import type { Transaction } from '../../data/schema';
import { getBtcPrice } from '../../market/spot';
import { CATEGORY_NAME, type CategoryCode } from './categories';

export const AUTO_SYNC_REFUSAL = 'Auto-sync is on — transactions come from your bank.';

export type Result = ChangeResult;

export interface NewTransaction {
  date: string;
  merchant: string;
  amountUsd: number;
  code: CategoryCode;
  icon: string;
  note?: string | null;
  /** Price of 1 BTC to store; the spot price when absent. */
  priceUsd?: number | null;
}

export async function logTransaction(t: NewTransaction): Promise<Result & { id: string | null }> {
  return runCreate(async () => {
    const settings = await provider.settings.get();
    if (settings.txnMode === 'auto') throw new Error(AUTO_SYNC_REFUSAL);
    return provider.transactions.create({
      date: t.date,
      merchant: t.merchant,
      amountUsd: t.amountUsd,
      category: CATEGORY_NAME[t.code],
      icon: t.icon,
      note: t.note ?? null,
      source: 'manual',
      btcPriceUsd: t.priceUsd ? t.priceUsd : getBtcPrice(),
    });
  });
}

/** Changes in row keys. */
export interface RowChanges {
  m?: string;
  u?: number;
  c?: CategoryCode;
  iso?: string;
  note?: string | null;
  i?: string;
  priceUsd?: number | null;
}

/** The stored members for the row keys present, and only those. */
export function toPatch(ch: RowChanges): Partial<Transaction> {
  const patch: Partial<Transaction> = {};
  if ('m' in ch) patch.merchant = ch.m;
  if ('u' in ch) patch.amountUsd = ch.u;
  if ('c' in ch && ch.c) patch.category = CATEGORY_NAME[ch.c];
  if ('iso' in ch) patch.date = ch.iso;
  if ('note' in ch) patch.note = ch.note;
  if ('i' in ch) patch.icon = ch.i;
  if ('priceUsd' in ch) patch.btcPriceUsd = ch.priceUsd;
  return patch;
}

export function updateTransaction(id: string, ch: RowChanges): Promise<Result> {
  return runChange(() => provider.transactions.update(id, toPatch(ch)));
}

export function removeTransaction(id: string): Promise<Result> {
  return runChange(() => provider.transactions.remove(id));
}

/** One after another in list order; stops at the first failure (earlier ones stay changed). */
export async function bulkUpdateTransactions(ids: readonly string[], ch: Pick<RowChanges, 'c' | 'i'>): Promise<Result> {
  if (ids.length === 0 || (ch.c === undefined && ch.i === undefined)) return { error: null };
  const changes: RowChanges = {};
  if (ch.c !== undefined) changes.c = ch.c;
  if (ch.i !== undefined) changes.i = ch.i;
  for (const id of ids) {
    const r = await updateTransaction(id, changes);
    if (r.error) return r;
  }
  return { error: null };
}
