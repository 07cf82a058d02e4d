// Walks a wallet's addresses in batches, chain by chain, until each chain has a
// run of unused addresses (20 before the first find, 100 after it), and totals
// what the block explorer reports.
import { addressBook, scriptTypesFor } from './derive';
import type { DerivedAddress, ScriptType } from './derive';
import { lookupAddress } from './esplora';
import type { AddressStats } from './esplora';
import { abortReason } from './limiter';
import { SATS_PER_BTC } from '../market/currencies';

export const GAP_BEFORE_FIRST_USE = 20;
export const GAP_AFTER_USE = 100;

export interface ScanResult {
  btc: number;
  satsConfirmed: number;
  satsUnconfirmed: number;
  txCount: number;
  addressesScanned: number;
}

export interface ScanCursor {
  type: ScriptType;
  chain: 0 | 1;
  derived: number;
  highestUsed: number;
}

/** Resolves a batch to one result per address, in the same order. */
export type BatchResolver = (batch: DerivedAddress[], signal: AbortSignal) => Promise<AddressStats[]>;

export type ProgressCallback = (addressesScanned: number) => void;

/** First index past the window a cursor must look at. */
export function cursorLimit(c: ScanCursor): number {
  return c.highestUsed + 1 + (c.highestUsed === -1 ? GAP_BEFORE_FIRST_USE : GAP_AFTER_USE);
}

const nextTurn = () => new Promise<void>((r) => setTimeout(r, 0));

/**
 * While a batch's lookups are out, derives the addresses the next batch may
 * need (up to 100 past each cursor's window, nearest first), one per turn of
 * the event loop so answers are never held up. Whatever is derived here is
 * picked up from the address book when the next batch is built, so time spent
 * waiting on the network is not spent again deriving afterwards.
 */
async function workAhead(
  cursors: ScanCursor[],
  addressAt: (type: ScriptType, chain: 0 | 1, index: number) => string,
  settled: { done: boolean },
): Promise<void> {
  const ends = cursors.map(cursorLimit);
  for (let ahead = 0; ahead < GAP_AFTER_USE; ahead++) {
    for (let i = 0; i < cursors.length; i++) {
      await nextTurn();
      if (settled.done) return;
      addressAt(cursors[i].type, cursors[i].chain, ends[i] + ahead);
    }
  }
}

/** Every lookup of the batch starts at once; the first one that fails for good fails the batch. */
export const esploraResolver: BatchResolver = (batch, signal) =>
  Promise.all(batch.map((rec) => lookupAddress(rec.address, signal)));

export async function scanAddresses(
  xpub: string,
  resolve: BatchResolver,
  signal?: AbortSignal,
  onProgress?: ProgressCallback,
): Promise<ScanResult> {
  const addressAt = addressBook(xpub);
  const cursors: ScanCursor[] = scriptTypesFor(xpub).flatMap((type) =>
    ([0, 1] as const).map((chain) => ({ type, chain, derived: 0, highestUsed: -1 })),
  );
  const totals: ScanResult = { btc: 0, satsConfirmed: 0, satsUnconfirmed: 0, txCount: 0, addressesScanned: 0 };

  // Lookups of a failed or cancelled scan are stopped rather than left running:
  // they would hold slots that a new scan is waiting for.
  const scan = new AbortController();
  const onAbort = () => scan.abort(abortReason(signal!));
  if (signal?.aborted) throw abortReason(signal);
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    for (;;) {
      const batch: DerivedAddress[] = [];
      const owners: ScanCursor[] = [];
      for (const c of cursors) {
        for (let index = c.derived, end = cursorLimit(c); index < end; index++) {
          batch.push({ type: c.type, chain: c.chain, index, address: addressAt(c.type, c.chain, index) });
          owners.push(c);
        }
      }
      if (batch.length === 0) break;
      if (scan.signal.aborted) throw abortReason(scan.signal);

      let results: AddressStats[];
      const settled = { done: false };
      try {
        const pending = resolve(batch, scan.signal);
        workAhead(cursors, addressAt, settled).catch(() => {});
        results = await pending;
      } catch (e) {
        scan.abort(e);
        throw signal?.aborted ? abortReason(signal) : e;
      } finally {
        settled.done = true;
      }
      if (!Array.isArray(results) || results.length !== batch.length) {
        throw new Error('Balance resolver returned a mismatched result count');
      }
      results.forEach((r, i) => {
        const c = owners[i];
        const { index } = batch[i];
        c.derived = Math.max(c.derived, index + 1);
        if (!r.used) return;
        c.highestUsed = Math.max(c.highestUsed, index);
        totals.satsConfirmed += r.satsConfirmed;
        totals.satsUnconfirmed += r.satsUnconfirmed;
        totals.txCount += r.txCount;
      });
      totals.addressesScanned += batch.length;
      onProgress?.(totals.addressesScanned);
    }
  } finally {
    signal?.removeEventListener('abort', onAbort);
  }
  totals.btc = (totals.satsConfirmed + totals.satsUnconfirmed) / SATS_PER_BTC;
  return totals;
}

/** The balance of an accepted extended public key, read from the block explorer. */
export function fetchXpubBalanceDerived(
  xpub: string,
  signal?: AbortSignal,
  onProgress?: ProgressCallback,
): Promise<ScanResult> {
  return scanAddresses(xpub, esploraResolver, signal, onProgress);
}
