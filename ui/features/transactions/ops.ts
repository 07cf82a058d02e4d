// Changes to transactions. None of these fail: each gives `error` null once the
// change is stored, or the message of the provider or of the failed save (the
// change is then put back).
import { confirmedChange, confirmedCreate, provider } from '../../data/cache';
import type { ChangeResult } from '../../data/change';
import type { Transaction } from '../../data/schema';
import { getBtcPrice, isBtcPriceReady } from '../../market/spot';
import { CATEGORY_NAME, type CategoryCode } from './categories';
import { priceWhenKnown } from './pricing';

export const AUTO_SYNC_REFUSAL = 'Auto-sync is on — transactions come from your bank.';

export type Result = ChangeResult;

export interface NewTransactionForm {
  date: string;
  merchant: string;
  amountUsd: number;
  code: CategoryCode;
  icon: string;
  note?: string | null;
  /**
   * Price of 1 BTC to store; the spot price when absent. Before any real price
   * has arrived none is stored, and the first one to arrive is given later.
   */
  priceUsd?: number | null;
}

export async function logTransaction(t: NewTransactionForm): Promise<Result & { id: string | null }> {
  let price: number | null = null;
  const res = await confirmedCreate(async () => {
    price = t.priceUsd ? t.priceUsd : isBtcPriceReady() ? getBtcPrice() : null;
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
      btcPriceUsd: price,
    });
  });
  if (res.id && price === null) priceWhenKnown(res.id);
  return res;
}

/** Changes in row keys. */
export interface RowChanges {
  merchant?: string;
  amountUsd?: number;
  code?: CategoryCode;
  iso?: string;
  note?: string | null;
  icon?: string;
  priceUsd?: number | null;
}

/** The stored members for the row keys present, and only those. */
export function toPatch(ch: RowChanges): Partial<Transaction> {
  const patch: Partial<Transaction> = {};
  if ('merchant' in ch) patch.merchant = ch.merchant;
  if ('amountUsd' in ch) patch.amountUsd = ch.amountUsd;
  if ('code' in ch && ch.code) patch.category = CATEGORY_NAME[ch.code];
  if ('iso' in ch) patch.date = ch.iso;
  if ('note' in ch) patch.note = ch.note;
  if ('icon' in ch) patch.icon = ch.icon;
  if ('priceUsd' in ch) patch.btcPriceUsd = ch.priceUsd;
  return patch;
}

export function updateTransaction(id: string, ch: RowChanges): Promise<Result> {
  return confirmedChange(() => provider.transactions.update(id, toPatch(ch)));
}

export function removeTransaction(id: string): Promise<Result> {
  return confirmedChange(() => provider.transactions.remove(id));
}

export type BulkRowChanges = Pick<RowChanges, 'code' | 'icon'>;

/**
 * The same changes to every listed transaction, as one change: all of them are
 * stored, or (at the first failure, or when the save fails) none.
 */
export function bulkUpdateTransactions(ids: readonly string[], ch: BulkRowChanges): Promise<Result> {
  return bulkUpdateGroups([{ ids, changes: ch }]);
}

/** Several groups of bulk changes (an undo puts back one group per former value) as one change. */
export async function bulkUpdateGroups(
  groups: ReadonlyArray<{ ids: readonly string[]; changes: BulkRowChanges }>,
): Promise<Result> {
  const work = groups
    .filter((g) => g.ids.length > 0 && (g.changes.code !== undefined || g.changes.icon !== undefined))
    .map((g) => {
      const changes: RowChanges = {};
      if (g.changes.code !== undefined) changes.code = g.changes.code;
      if (g.changes.icon !== undefined) changes.icon = g.changes.icon;
      return { ids: g.ids, patch: toPatch(changes) };
    });
  if (work.length === 0) return { error: null };
  return confirmedChange(async () => {
    for (const g of work) for (const id of g.ids) await provider.transactions.update(id, g.patch);
  });
}
