// The import as one change of the Document, and its undo.
import { confirmedChange, provider } from '../../data/cache';
import type { NewTransaction } from '../../data/provider';
import { AUTO_SYNC_REFUSAL, type Result } from '../transactions/ops';
import { CATEGORY_NAME } from '../transactions/categories';
import { priceWhenKnown } from '../transactions/pricing';
import type { AccountPreviewRow } from './accounts';
import type { PreviewRow } from './preview';

export interface Imported extends Result {
  count: number;
  /** Takes the imported transactions out again, as one change. */
  undo: (() => Promise<Result>) | null;
}

export function toNewTransaction(r: PreviewRow): NewTransaction {
  return {
    date: r.date,
    merchant: r.merchant,
    amountUsd: r.amountUsd,
    category: CATEGORY_NAME[r.income ? 'i' : r.code === 'i' ? 'd' : r.code],
    icon: r.icon,
    note: r.note,
    source: 'manual',
    btcPriceUsd: r.price?.usd ?? null,
  };
}

/**
 * Adds the ticked rows, with `alsoSettings` (the remembered column mapping) in the
 * same change: all of it is stored, or none.
 */
export async function importRows(rows: readonly PreviewRow[], alsoSettings?: Record<string, unknown>): Promise<Imported> {
  const picked = rows.filter((r) => r.include);
  if (picked.length === 0) return { error: null, count: 0, undo: null };
  let ids: string[] = [];
  const res = await confirmedChange(async () => {
    const settings = await provider.settings.get();
    if (settings.txnMode === 'auto') throw new Error(AUTO_SYNC_REFUSAL);
    const made = await provider.transactions.createMany(picked.map(toNewTransaction));
    ids = made.map((t) => t.id);
    if (alsoSettings) await provider.settings.patch(alsoSettings);
  });
  if (res.error) return { error: res.error, count: 0, undo: null };
  // rows saved before any real price arrived get the first one
  picked.forEach((r, i) => { if (!r.price) priceWhenKnown(ids[i]); });
  return {
    error: null,
    count: ids.length,
    undo: () => confirmedChange(() => provider.transactions.removeMany(ids)),
  };
}

/** Adds the ticked accounts to the workbook as one change; the undo takes them all out again. */
export async function importAccounts(rows: readonly AccountPreviewRow[]): Promise<Imported> {
  const picked = rows.filter((r) => r.include);
  if (picked.length === 0) return { error: null, count: 0, undo: null };
  let ids: string[] = [];
  const res = await confirmedChange(async () => {
    ids = [];
    for (const r of picked) {
      const made = await provider.accounts.create({ name: r.name, type: r.type, balanceUsd: r.balanceUsd, isLiability: r.isLiability });
      ids.push(made.id);
    }
  });
  if (res.error) return { error: res.error, count: 0, undo: null };
  return {
    error: null,
    count: ids.length,
    undo: () => confirmedChange(async () => { for (const id of ids) await provider.accounts.remove(id); }),
  };
}
