// The linked banks' records (plaid items), keyed by their item id.
import { nowIso } from '../clock';
import type { PlaidItem } from '../schema';
import type { StorageProvider } from '../storage';
import { uuidv7 } from '../uuid';
import { carries, patched, type DocumentCore } from './core';

export function plaidItemRecords(c: DocumentCore): StorageProvider['plaidItems'] {
  return {
    async list() {
      return c.doc.plaidItems.slice();
    },
    async upsert(input) {
      const at = nowIso();
      const i = c.doc.plaidItems.findIndex((p) => p.itemId === input.itemId);
      const cur = c.doc.plaidItems[i];
      if (cur !== undefined) {
        const take: Record<string, unknown> = {};
        for (const k of ['institutionId', 'institutionName', 'status', 'lastSyncedAt'] as const) {
          if (carries(input, k)) take[k] = input[k];
        }
        const next = patched(cur, take, at);
        c.doc.plaidItems[i] = next;
        c.commit();
        return { ...next };
      }
      const rec: PlaidItem = {
        id: uuidv7(),
        itemId: input.itemId,
        institutionId: input.institutionId ?? null,
        institutionName: input.institutionName ?? null,
        status: input.status ?? 'active',
        lastSyncedAt: input.lastSyncedAt ?? null,
        createdAt: at,
        updatedAt: at,
      };
      return { ...c.append('plaidItems', rec) };
    },
    async remove(itemId) {
      c.doc.plaidItems = c.doc.plaidItems.filter((p) => p.itemId !== itemId);
      c.commit();
    },
  };
}
