// The net-worth account records, typed in or made by a linked bank.
import { nowIso } from '../clock';
import type { Account } from '../schema';
import type { StorageProvider } from '../storage';
import { uuidv7 } from '../uuid';
import { patched, type DocumentCore } from './core';

function bySortOrder(a: Account, b: Account): number {
  return (Number(a.sortOrder) || 0) - (Number(b.sortOrder) || 0);
}

export function accountRecords(c: DocumentCore): StorageProvider['accounts'] {
  return {
    ...c.byId('accounts', 'account'),
    async list() {
      return c.doc.accounts.slice().sort(bySortOrder);
    },
    async create(input) {
      const at = nowIso();
      const rec: Account = {
        id: uuidv7(),
        name: input.name,
        type: input.type,
        balanceUsd: input.balanceUsd,
        isLiability: input.isLiability,
        sortOrder: input.sortOrder ?? c.doc.accounts.length,
        createdAt: at,
        updatedAt: at,
      };
      return c.append('accounts', rec);
    },
    async upsertByPlaidAccountId(entries) {
      const at = nowIso();
      for (const e of entries) {
        const fields = { name: e.name, type: e.type, balanceUsd: e.balanceUsd, isLiability: e.isLiability };
        const i = c.doc.accounts.findIndex(
          (a) => a.plaidAccountId !== undefined && a.plaidAccountId === e.plaidAccountId,
        );
        const cur = c.doc.accounts[i];
        if (cur !== undefined) {
          c.doc.accounts[i] = patched(cur, fields, at);
        } else {
          c.doc.accounts.push({
            id: uuidv7(),
            ...fields,
            sortOrder: c.doc.accounts.length,
            plaidAccountId: e.plaidAccountId,
            createdAt: at,
            updatedAt: at,
          });
        }
      }
      c.commit();
    },
    async removeByPlaidAccountIds(ids) {
      return c.dropByBankKey('accounts', 'plaidAccountId', ids);
    },
  };
}
