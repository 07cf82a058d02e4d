// The transaction records: typed in, imported, or arriving from a linked bank.
import { nowIso } from '../clock';
import type { Transaction } from '../schema';
import type { NewTransaction, StorageProvider } from '../storage';
import { uuidv7 } from '../uuid';
import { carries, patched, type DocumentCore } from './core';

function newTransaction(input: NewTransaction, at: string): Transaction {
  return {
    id: uuidv7(),
    date: input.date,
    merchant: input.merchant,
    amountUsd: input.amountUsd,
    category: input.category,
    icon: input.icon ?? 'cart',
    note: input.note ?? null,
    source: input.source ?? 'manual',
    btcPriceUsd: input.btcPriceUsd ?? null,
    createdAt: at,
    updatedAt: at,
  };
}

export function transactionRecords(c: DocumentCore): StorageProvider['transactions'] {
  return {
    ...c.byId('transactions', 'transaction'),
    async list() {
      return c.doc.transactions.slice();
    },
    async create(input) {
      return c.append('transactions', newTransaction(input, nowIso()));
    },
    async createMany(inputs) {
      if (inputs.length === 0) return [];
      const at = nowIso();
      const made = inputs.map((input) => newTransaction(input, at));
      // a new list: the position index of the old one stays valid for it
      c.doc.transactions = [...c.doc.transactions, ...made];
      c.commit();
      return made;
    },
    async removeMany(ids) {
      const drop = new Set(ids);
      const kept = c.doc.transactions.filter((t) => !drop.has(t.id));
      const gone = c.doc.transactions.length - kept.length;
      if (gone > 0) {
        c.doc.transactions = kept;
        c.commit();
      }
      return gone;
    },
    async upsertPlaid(entries) {
      const held = new Set<unknown>();
      for (const t of c.doc.transactions) if (t.plaidTransactionId !== undefined) held.add(t.plaidTransactionId);
      const at = nowIso();
      let added = 0;
      for (const e of entries) {
        // without its bank key an entry could never be matched again, and would pile up on every sync
        if (typeof e.plaidTransactionId !== 'string' || e.plaidTransactionId === '' || held.has(e.plaidTransactionId))
          continue;
        held.add(e.plaidTransactionId);
        c.doc.transactions.push({
          id: uuidv7(),
          date: e.date,
          at: e.at ?? null,
          merchant: e.merchant,
          amountUsd: e.amountUsd,
          category: e.category,
          icon: e.icon,
          note: null,
          source: 'plaid',
          btcPriceUsd: e.btcPriceUsd ?? null,
          plaidTransactionId: e.plaidTransactionId,
          plaidAccountId: e.plaidAccountId,
          createdAt: at,
          updatedAt: at,
        });
        added++;
      }
      if (added > 0) c.commit();
      return added;
    },
    async updatePlaid(plaidTransactionId, patch) {
      const i = c.doc.transactions.findIndex((t) => t.plaidTransactionId === plaidTransactionId);
      const cur = c.doc.transactions[i];
      if (cur === undefined) return;
      const take: Record<string, unknown> = {};
      for (const k of ['date', 'at', 'merchant', 'amountUsd', 'btcPriceUsd'] as const) {
        if (carries(patch, k)) take[k] = patch[k];
      }
      c.doc.transactions[i] = patched(cur, take, nowIso());
      c.commit();
    },
    async removeByPlaidTxnIds(ids) {
      return c.dropByBankKey('transactions', 'plaidTransactionId', ids);
    },
  };
}
