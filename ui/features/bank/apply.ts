// Merging what the bank-link service sends into the Document. Each provider
// call commits by itself, in this order; the provider's upserts are keyed on
// the bank's own ids, so applying the same answer twice changes nothing more.
import { isLocalDay } from '../../data/dates';
import type { PlaidAccountInput, PlaidTransactionInput, StorageProvider } from '../../data/provider';

export type BankProvider = Pick<StorageProvider, 'transactions' | 'accounts' | 'plaidItems' | 'settings'>;

type Entry = Record<string, unknown>;

function list(v: unknown): Entry[] {
  return Array.isArray(v) ? v.filter((e): e is Entry => e !== null && typeof e === 'object' && !Array.isArray(e)) : [];
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');
const key = (v: unknown): v is string => typeof v === 'string' && v !== '';

/**
 * A bank transaction as the provider takes it, priced at `price`; null for an
 * entry that could not be stored soundly (no bank id, no day, no amount).
 */
export function bankTransaction(e: Entry, price: number | null): PlaidTransactionInput | null {
  if (!key(e.plaidTransactionId) || !isLocalDay(e.date)) return null;
  if (typeof e.amountUsd !== 'number' || !Number.isFinite(e.amountUsd)) return null;
  return {
    plaidTransactionId: e.plaidTransactionId,
    plaidAccountId: text(e.plaidAccountId),
    date: e.date,
    at: typeof e.at === 'string' && e.at !== '' ? e.at : null,
    merchant: text(e.merchant),
    amountUsd: e.amountUsd,
    category: text(e.category),
    icon: text(e.icon),
    btcPriceUsd: price !== null && price > 0 ? price : null,
  };
}

/** A bank account as the provider takes it; null without its bank id (it could never be matched again). */
export function bankAccount(e: Entry): PlaidAccountInput | null {
  if (!key(e.plaidAccountId)) return null;
  const balance = typeof e.balanceUsd === 'number' && Number.isFinite(e.balanceUsd) ? e.balanceUsd : 0;
  return {
    plaidAccountId: e.plaidAccountId,
    name: text(e.name),
    type: text(e.type),
    balanceUsd: balance,
    isLiability: e.isLiability === true,
  };
}

export interface Applied {
  /** Ids of the records this payload added without a price (none was known yet). */
  unpriced: string[];
}

/**
 * Applies a sync payload: added, modified, removed, accounts, items. `price`
 * is the spot price at the start (null while none is known). `at` stamps the
 * items' last sync.
 */
export async function applySyncPayload(
  p: BankProvider,
  payload: unknown,
  price: number | null,
  at: string,
): Promise<Applied> {
  const body: Entry =
    payload !== null && typeof payload === 'object' && !Array.isArray(payload) ? (payload as Entry) : {};
  const held = new Set<string>();
  if (price === null) {
    for (const t of await p.transactions.list()) if (t.plaidTransactionId) held.add(t.plaidTransactionId);
  }
  const arrived = new Set<string>();

  const added = list(body.added)
    .map((e) => bankTransaction(e, price))
    .filter((e) => e !== null);
  if (added.length > 0) {
    await p.transactions.upsertPlaid(added);
    for (const e of added) arrived.add(e.plaidTransactionId);
  }

  for (const raw of list(body.modified)) {
    const e = bankTransaction(raw, price);
    if (!e) continue;
    await p.transactions.upsertPlaid([e]);
    arrived.add(e.plaidTransactionId);
    // category, icon, note and the stored price stay as they are
    await p.transactions.updatePlaid(e.plaidTransactionId, {
      date: e.date,
      at: e.at,
      merchant: e.merchant,
      amountUsd: e.amountUsd,
    });
  }

  const removed = Array.isArray(body.removed) ? body.removed.filter(key) : [];
  if (removed.length > 0) await p.transactions.removeByPlaidTxnIds(removed);

  const accounts = list(body.accounts)
    .map(bankAccount)
    .filter((a) => a !== null);
  if (accounts.length > 0) await p.accounts.upsertByPlaidAccountId(accounts);
  const reported = new Set(accounts.map((a) => a.plaidAccountId));
  const gone = (await p.accounts.list())
    .map((a) => a.plaidAccountId)
    .filter((id): id is string => key(id) && !reported.has(id));
  if (gone.length > 0) await p.accounts.removeByPlaidAccountIds(gone);

  for (const it of list(body.items)) {
    if (!key(it.itemId)) continue;
    await p.plaidItems.upsert({
      itemId: it.itemId,
      status: it.loginRequired === true ? 'login_required' : 'active',
      lastSyncedAt: at,
    });
  }

  const unpriced: string[] = [];
  if (price === null && arrived.size > 0) {
    for (const t of await p.transactions.list()) {
      const id = t.plaidTransactionId;
      if (id && arrived.has(id) && !held.has(id) && !t.btcPriceUsd) unpriced.push(t.id);
    }
  }
  return { unpriced };
}

/** Records a finished link (item active, automatic mode) and applies the sync it came with. */
export async function applyExchange(
  p: BankProvider,
  answer: Entry,
  price: number | null,
  at: string,
): Promise<Applied> {
  const itemId = answer.item_id;
  if (!key(itemId)) return { unpriced: [] };
  await p.plaidItems.upsert({
    itemId,
    institutionName: typeof answer.institution === 'string' && answer.institution !== '' ? answer.institution : null,
    status: 'active',
  });
  await p.settings.patch({ txnMode: 'auto' });
  if (answer.sync !== undefined && answer.sync !== null) return applySyncPayload(p, answer.sync, price, at);
  return { unpriced: [] };
}
