// The wallet record and its balance snapshots.
import { nowIso } from '../clock';
import { emptyWallet, type Wallet } from '../schema';
import type { StorageProvider } from '../storage';
import { uuidv7 } from '../uuid';
import type { DocumentCore } from './core';

// A gap limit belongs to the key it was set for: another key, or none, starts from the default.
const withoutGap = (w: Wallet): Wallet => {
  const rest = { ...w };
  delete rest.gapLimit;
  return rest;
};

export function walletRecords(c: DocumentCore): StorageProvider['wallet'] {
  return {
    async get() {
      return { ...c.doc.wallet };
    },
    async saveXpub(xpub, balanceBtc) {
      const at = nowIso();
      const kept = xpub === c.doc.wallet.xpub ? c.doc.wallet : withoutGap(c.doc.wallet);
      c.doc.wallet = { ...kept, mode: 'xpub', xpub, balanceBtc, lastScanAt: at, updatedAt: at };
      c.commit();
    },
    async setManualBalance(balanceBtc) {
      c.doc.wallet = {
        ...withoutGap(c.doc.wallet),
        mode: 'manual',
        xpub: null,
        balanceBtc,
        lastScanAt: null,
        updatedAt: nowIso(),
      };
      c.commit();
    },
    async setGapLimit(gap) {
      c.doc.wallet = gap === null ? withoutGap(c.doc.wallet) : { ...c.doc.wallet, gapLimit: gap };
      c.doc.wallet.updatedAt = nowIso();
      c.commit();
    },
    async setBalance(balanceBtc) {
      const at = nowIso();
      c.doc.wallet = { ...c.doc.wallet, balanceBtc, lastScanAt: at, updatedAt: at };
      c.commit();
    },
    async addSnapshot(s) {
      c.append('snapshots', { id: uuidv7(), ts: s.ts, balanceSats: s.balanceSats, priceUsd: s.priceUsd });
    },
    async listSnapshots() {
      return c.doc.snapshots.slice();
    },
    async clear() {
      c.doc.wallet = { ...withoutGap(c.doc.wallet), ...emptyWallet(nowIso()) };
      c.commit();
    },
  };
}
