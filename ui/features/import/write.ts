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
export async function importRows(
  rows: readonly PreviewRow[],
  alsoSettings?: Record<string, unknown>,
): Promise<Imported> {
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
  picked.forEach((r, i) => {
    const id = ids[i];
    if (!r.price && id) priceWhenKnown(id);
  });
  return {
    error: null,
    count: ids.length,
    undo: () => confirmedChange(() => provider.transactions.removeMany(ids)),
  };
}

export interface ImportedAccounts extends Imported {
  added: number;
  updated: number;
}

/**
 * Adds the ticked new accounts to the workbook and brings the ticked held ones
 * to the sheet's balance, as one change; the undo takes the added ones out and
 * puts the former balances back.
 */
export async function importAccounts(rows: readonly AccountPreviewRow[]): Promise<ImportedAccounts> {
  const picked = rows.filter((r) => r.include);
  if (picked.length === 0) return { error: null, count: 0, added: 0, updated: 0, undo: null };
  let added: string[] = [];
  let former: { id: string; balanceUsd: number }[] = [];
  const res = await confirmedChange(async () => {
    added = [];
    former = [];
    const held = new Map((await provider.accounts.list()).map((a) => [a.id, a]));
    for (const r of picked) {
      const m = r.match;
      const target = m && m.kind !== 'file' ? held.get(m.id) : undefined;
      if (target) {
        former.push({ id: target.id, balanceUsd: target.balanceUsd });
        await provider.accounts.update(target.id, { balanceUsd: r.balanceUsd });
      } else {
        const made = await provider.accounts.create({
          name: r.name,
          type: r.type,
          balanceUsd: r.balanceUsd,
          isLiability: r.isLiability,
        });
        added.push(made.id);
      }
    }
  });
  if (res.error) return { error: res.error, count: 0, added: 0, updated: 0, undo: null };
  return {
    error: null,
    count: added.length + former.length,
    added: added.length,
    updated: former.length,
    undo: () =>
      confirmedChange(async () => {
        const still = new Set((await provider.accounts.list()).map((a) => a.id));
        for (const id of added) if (still.has(id)) await provider.accounts.remove(id);
        // an account removed since has no balance to put back
        for (const f of former) if (still.has(f.id)) await provider.accounts.update(f.id, { balanceUsd: f.balanceUsd });
      }),
  };
}
