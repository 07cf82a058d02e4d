// The storage provider: the only writer of the Document. Each operation makes
// its whole change synchronously, then commits: the backing store gets the
// Document and every listener is called once, in registration order.
//
// Records are replaced, never mutated, so a list handed out earlier (and the
// cache built from it) keeps showing the state it was read at.
import { migrateExport, toExport } from './envelope';
import { emptyData } from './schema';
import { createListeners } from './listeners';
import { accountRecords } from './records/accounts';
import { createDocumentCore } from './records/core';
import { goalRecords } from './records/goals';
import { plaidItemRecords } from './records/plaidItems';
import { settingsRecords } from './records/settings';
import { transactionRecords } from './records/transactions';
import { walletRecords } from './records/walletRecord';
import { revertChange, snapshot } from './revert';
import type { BackingStore, SaveStatus, StorageProvider } from './storage';

export type * from './storage';

const NO_STATUS: SaveStatus = { error: null, saving: false, retryAt: null, keptCopy: null };

export function createProvider(backing: BackingStore): StorageProvider {
  const listeners = createListeners('listener');
  const core = createDocumentCore(backing, listeners);

  return {
    kind: () => backing.kind,
    async init() {
      const loaded = await backing.load();
      if (loaded) core.doc = loaded;
      listeners.notify();
    },
    async exportAll() {
      return toExport(core.doc);
    },
    async importAll(envelope) {
      const next = migrateExport(envelope);
      core.doc = next;
      core.commit();
      return { transactions: next.transactions.length, goals: next.goals.length, accounts: next.accounts.length };
    },
    async wipe() {
      const before = core.doc;
      core.doc = emptyData();
      let keptAside: string | null = null;
      try {
        if (backing.eraseBacking) keptAside = (await backing.eraseBacking()) || null;
      } catch (e) {
        // The stored copy is still there: so is the Document, or the next
        // change would save an empty one over it.
        core.doc = before;
        throw e;
      }
      core.commit();
      return { keptAside };
    },
    subscribe: listeners.subscribe,
    async confirmed(change) {
      const before = snapshot(core.doc);
      let after: Record<string, unknown> | null = null;
      try {
        const out = await change();
        after = snapshot(core.doc);
        if (backing.writeNow) await backing.writeNow();
        return out;
      } catch (e) {
        const reverted = revertChange(core.doc, before, after ?? snapshot(core.doc));
        if (reverted) {
          core.doc = reverted;
          try {
            core.commit();
          } catch (again) {
            // the screens still learn that the change is gone
            console.error('[data] saving the put-back Document failed:', again);
            listeners.notify();
          }
        }
        throw e;
      }
    },
    async saveNow() {
      if (backing.writeNow) await backing.writeNow();
    },
    saveStatus: () => backing.status?.() ?? NO_STATUS,
    subscribeSaveStatus: (l) => backing.subscribeStatus?.(l) ?? (() => {}),
    dismissKeptCopy: () => backing.dismissKeptCopy?.(),
    transactions: transactionRecords(core),
    goals: goalRecords(core),
    accounts: accountRecords(core),
    wallet: walletRecords(core),
    plaidItems: plaidItemRecords(core),
    settings: settingsRecords(core),
  };
}
