// Walks a wallet's addresses in batches, chain by chain, until each chain has a
// run of unused addresses (the wallet's gap, 20 unless set, before the first
// find; at least 100 after it), and totals what the block explorer reports.
// The wallet is an extended public key (every single-key kind, both chains) or
// a descriptor (its one kind, the chains it names).
import { addressBook, scriptTypesFor } from './derive';
import { parseDescriptor, type DescriptorScriptType } from './descriptor';
import { descriptorAddressBook, descriptorChains, type DescriptorAddress } from './descriptorAddresses';
import { lookupAddress } from './esplora';
import type { AddressStats } from './esplora';
import { abortReason } from './limiter';
import { SATS_PER_BTC } from '../market/currencies';

export const GAP_BEFORE_FIRST_USE = 20;
export const GAP_AFTER_USE = 100;
/** The gap of one "Scan further". */
export const SCAN_FURTHER_GAP = 100;
/** Largest gap a wallet may be set to: each step of it is a lookup per chain. */
export const MAX_GAP = 1000;

export interface ScanResult {
  btc: number;
  satsConfirmed: number;
  satsUnconfirmed: number;
  txCount: number;
  addressesScanned: number;
}

export interface ScanCursor {
  type: DescriptorScriptType;
  chain: 0 | 1;
  derived: number;
  highestUsed: number;
}

/** Resolves a batch to one result per address, in the same order. */
export type BatchResolver = (batch: DescriptorAddress[], signal: AbortSignal) => Promise<AddressStats[]>;

/** Where a scan has got to: the furthest address looked up so far, with its kind and chain. */
export interface ScanPosition {
  type: DescriptorScriptType;
  chain: 0 | 1;
  index: number;
}

export type ProgressCallback = (addressesScanned: number, at?: ScanPosition) => void;

export interface ScanOptions {
  /** Unused addresses in a row that end a chain before its first find (default 20). */
  gap?: number;
}

/** First index past the window a cursor must look at. */
export function cursorLimit(c: ScanCursor, gap: number = GAP_BEFORE_FIRST_USE): number {
  return c.highestUsed + 1 + (c.highestUsed === -1 ? gap : Math.max(gap, GAP_AFTER_USE));
}

type AddressAt = (type: DescriptorScriptType, chain: 0 | 1, index: number) => string;

/** The chains of a watched key or descriptor text, and the address at each step. */
export function watchedChains(key: string): { cursors: ScanCursor[]; addressAt: AddressAt } {
  const text = key.trim();
  if (text.includes('(')) {
    const parsed = parseDescriptor(text);
    if (!parsed.ok) throw new Error(parsed.message);
    const desc = parsed.descriptor;
    const at = descriptorAddressBook(desc);
    return {
      cursors: descriptorChains(desc).map((chain) => ({ type: desc.type, chain, derived: 0, highestUsed: -1 })),
      addressAt: (_type, chain, index) => at(chain, index),
    };
  }
  const at = addressBook(text);
  return {
    cursors: scriptTypesFor(text).flatMap((type) =>
      ([0, 1] as const).map((chain) => ({ type, chain, derived: 0, highestUsed: -1 })),
    ),
    addressAt: at as AddressAt,
  };
}

function checkedGap(gap: number | undefined): number {
  if (gap === undefined) return GAP_BEFORE_FIRST_USE;
  if (!Number.isInteger(gap) || gap < 1 || gap > MAX_GAP)
    throw new Error(`The gap limit must be a whole number from 1 to ${MAX_GAP}.`);
  return gap;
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
  addressAt: AddressAt,
  settled: { done: boolean },
  gap: number,
): Promise<void> {
  const ends = cursors.map((c) => ({ c, end: cursorLimit(c, gap) }));
  for (let ahead = 0; ahead < GAP_AFTER_USE; ahead++) {
    for (const { c, end } of ends) {
      await nextTurn();
      if (settled.done) return;
      addressAt(c.type, c.chain, end + ahead);
    }
  }
}

/** Every lookup of the batch starts at once; the first one that fails for good fails the batch. */
export const esploraResolver: BatchResolver = (batch, signal) =>
  Promise.all(batch.map((rec) => lookupAddress(rec.address, signal)));

/** Scans an extended public key or a descriptor text (told apart by its parentheses). */
export async function scanAddresses(
  key: string,
  resolve: BatchResolver,
  signal?: AbortSignal,
  onProgress?: ProgressCallback,
  options: ScanOptions = {},
): Promise<ScanResult> {
  const gap = checkedGap(options.gap);
  const { cursors, addressAt } = watchedChains(key);
  const totals: ScanResult = { btc: 0, satsConfirmed: 0, satsUnconfirmed: 0, txCount: 0, addressesScanned: 0 };

  // Lookups of a failed or cancelled scan are stopped rather than left running:
  // they would hold slots that a new scan is waiting for.
  const scan = new AbortController();
  const onAbort = () => scan.abort(abortReason(signal!));
  if (signal?.aborted) throw abortReason(signal);
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    for (;;) {
      const batch: DescriptorAddress[] = [];
      const owners: ScanCursor[] = [];
      for (const c of cursors) {
        for (let index = c.derived, end = cursorLimit(c, gap); index < end; index++) {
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
        workAhead(cursors, addressAt, settled, gap).catch(() => {});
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
      owners.forEach((c, i) => {
        const r = results[i];
        const { index } = batch[i] as DescriptorAddress; // batch and owners grow together
        if (!r) throw new Error('Balance resolver returned a mismatched result count');
        c.derived = Math.max(c.derived, index + 1);
        if (!r.used) return;
        c.highestUsed = Math.max(c.highestUsed, index);
        totals.satsConfirmed += r.satsConfirmed;
        totals.satsUnconfirmed += r.satsUnconfirmed;
        totals.txCount += r.txCount;
      });
      totals.addressesScanned += batch.length;
      onProgress?.(totals.addressesScanned, furthest(cursors));
    }
  } finally {
    signal?.removeEventListener('abort', onAbort);
  }
  totals.btc = (totals.satsConfirmed + totals.satsUnconfirmed) / SATS_PER_BTC;
  return totals;
}

/** The chain that has got furthest (the first of equals), at its last address looked up. */
function furthest(cursors: ScanCursor[]): ScanPosition {
  const c = cursors.reduce((a, b) => (b.derived > a.derived ? b : a));
  return { type: c.type, chain: c.chain, index: c.derived - 1 };
}

/** The balance of an accepted extended public key or descriptor, read from the block explorer. */
export function fetchXpubBalanceDerived(
  key: string,
  signal?: AbortSignal,
  onProgress?: ProgressCallback,
  options?: ScanOptions,
): Promise<ScanResult> {
  return scanAddresses(key, esploraResolver, signal, onProgress, options);
}
