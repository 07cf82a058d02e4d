// The three wallet operations screens call: preview a key's balance, store a
// balance (previewed, freshly scanned or typed in), and forget the wallet.
// Every stored balance is followed by a snapshot of it at the spot price.
import { nowIso } from '../data/clock';
import type { StorageProvider } from '../data/provider';
import { SATS_PER_BTC } from '../market/currencies';
import { priceForStoring } from '../market/price';
import { setMempoolEndpoint } from './esplora';
import { parseDescriptor } from './descriptor';
import {
  GAP_BEFORE_FIRST_USE,
  MAX_GAP,
  fetchXpubBalanceDerived,
  type ProgressCallback,
  type ScanOptions,
  type ScanResult,
} from './scan';
import { validateXpub } from './validate';

export const INVALID_XPUB_ERROR = "That doesn't look like a valid xpub.";
export const NO_SYNCED_WALLET_ERROR = 'No synced wallet to refresh.';
export const INVALID_AMOUNT_ERROR = 'Enter a valid Bitcoin amount.';
export const INVALID_GAP_ERROR = `Enter a gap limit from 1 to ${MAX_GAP}.`;

/** One of: a key or descriptor (with its previewed balance or none), a typed balance, or nothing (re-sync). */
export interface WalletSyncRequest {
  /** An extended public key or an output descriptor, stored as the user gave it. */
  xpub?: string | null;
  balance_btc?: number;
  manual_btc?: number;
  /** A re-sync's gap for this one scan ("Scan further"); the wallet's own gap when wider. */
  gap?: number;
}

export interface WalletBalance {
  balance_btc: number;
}

export type Scanner = (
  key: string,
  signal?: AbortSignal,
  onProgress?: ProgressCallback,
  options?: ScanOptions,
) => Promise<ScanResult>;

export interface WalletOperations {
  previewXpub(
    key: string,
    signal?: AbortSignal,
    onProgress?: ProgressCallback,
    options?: ScanOptions,
  ): Promise<WalletBalance>;
  /** A re-sync (empty request) reports the addresses checked so far to `onProgress`. */
  walletSync(req?: WalletSyncRequest, onProgress?: ProgressCallback): Promise<WalletBalance>;
  walletDisconnect(): Promise<void>;
  /** The watched wallet's gap limit. */
  walletGap(): Promise<number>;
  /** Sets the watched wallet's gap limit for every later scan. */
  walletSetGap(gap: number): Promise<void>;
}

type WalletProvider = Pick<StorageProvider, 'wallet' | 'settings'> & Partial<Pick<StorageProvider, 'confirmed'>>;

// A descriptor is told from a bare key by its parentheses; it is kept as the
// user gave it (less surrounding blanks), a refused one with the reason why.
function acceptedKey(key: unknown): string {
  const text = typeof key === 'string' ? key.trim() : '';
  if (text.includes('(')) {
    const parsed = parseDescriptor(text);
    if (!parsed.ok) throw new Error(parsed.message);
    return text;
  }
  const check = validateXpub(text);
  if (!check.ok) throw new Error(INVALID_XPUB_ERROR);
  return check.xpub;
}

function gapValue(value: unknown): number {
  if (typeof value !== 'number' || !Number.isInteger(value) || value < 1 || value > MAX_GAP)
    throw new Error(INVALID_GAP_ERROR);
  return value;
}

const storedGap = (wallet: { gapLimit?: unknown }): number =>
  wallet.gapLimit === undefined ? GAP_BEFORE_FIRST_USE : gapValue(wallet.gapLimit);

// A stored balance must be a real amount: NaN or a negative number would
// poison every total that reads it.
function amount(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value) || value < 0) throw new Error(INVALID_AMOUNT_ERROR);
  return value;
}

/** The price a snapshot stores: the live one, awaited briefly before the first arrives; null without one. */
export type SnapshotPrice = () => Promise<number | null>;

export function createWalletOperations(
  provider: WalletProvider,
  scan: Scanner = fetchXpubBalanceDerived,
  priceNow: SnapshotPrice = priceForStoring,
): WalletOperations {
  async function scanWithSettings(
    key: string,
    signal?: AbortSignal,
    onProgress?: ProgressCallback,
    options?: ScanOptions,
  ): Promise<number> {
    const { btcEndpoint } = await provider.settings.get();
    setMempoolEndpoint(btcEndpoint);
    return (await scan(key, signal, onProgress, options)).btc;
  }

  // What the user confirms in a dialog is stored at once and answered when it
  // is on disk; a failure puts it back.
  function confirmed(change: () => Promise<void>): Promise<void> {
    return provider.confirmed ? provider.confirmed(change) : change();
  }

  // The spot price of the moment; before the first real price arrives it is
  // awaited briefly, and without one none is stored rather than the placeholder.
  async function snapshot(balanceBtc: number, priceUsd: number | null): Promise<void> {
    await provider.wallet.addSnapshot({
      ts: nowIso(),
      balanceSats: Math.round(balanceBtc * SATS_PER_BTC),
      priceUsd,
    });
  }

  // A re-sync asked while one runs (the automatic one, a press of "Re-sync")
  // joins it: never two scans of the wallet at once. Everyone waiting on it
  // hears its progress, a late joiner from the count reached so far.
  let resyncing: Promise<WalletBalance> | null = null;
  const listeners = new Set<ProgressCallback>();
  let scanned = 0;

  async function store(balance: number, write: () => Promise<void>): Promise<WalletBalance> {
    const price = await priceNow();
    await confirmed(async () => {
      await write();
      await snapshot(balance, price);
    });
    return { balance_btc: balance };
  }

  return {
    async previewXpub(key, signal, onProgress, options) {
      const xpub = acceptedKey(key);
      return { balance_btc: await scanWithSettings(xpub, signal, onProgress, options) };
    },

    async walletSync(req = {}, onProgress) {
      if (req.xpub) {
        const xpub = acceptedKey(req.xpub);
        const balance = req.balance_btc !== undefined ? amount(req.balance_btc) : await scanWithSettings(xpub);
        return store(balance, () => provider.wallet.saveXpub(xpub, balance));
      }
      if (req.manual_btc !== undefined) {
        const balance = amount(req.manual_btc);
        return store(balance, () => provider.wallet.setManualBalance(balance));
      }
      // a wider scan does not join a narrower one: it waits and runs after it
      if (req.gap !== undefined) {
        const wider = gapValue(req.gap);
        while (resyncing) await resyncing.catch(() => {});
        req = { gap: wider };
      }
      if (onProgress) {
        listeners.add(onProgress);
        if (resyncing && scanned > 0) onProgress(scanned);
      }
      resyncing ??= (async () => {
        try {
          const wallet = await provider.wallet.get();
          if (wallet.mode !== 'xpub' || !wallet.xpub) throw new Error(NO_SYNCED_WALLET_ERROR);
          const gap = Math.max(req.gap ?? 0, storedGap(wallet));
          const balance = await scanWithSettings(
            wallet.xpub,
            undefined,
            (count, at) => {
              scanned = count;
              for (const l of [...listeners]) l(count, at);
            },
            { gap },
          );
          return await store(balance, () => provider.wallet.setBalance(balance));
        } finally {
          resyncing = null;
          scanned = 0;
        }
      })();
      try {
        return await resyncing;
      } finally {
        if (onProgress) listeners.delete(onProgress);
      }
    },

    async walletDisconnect() {
      await confirmed(() => provider.wallet.clear());
    },

    async walletGap() {
      return storedGap(await provider.wallet.get());
    },

    async walletSetGap(value) {
      const gap = gapValue(value);
      const wallet = await provider.wallet.get();
      if (wallet.mode !== 'xpub' || !wallet.xpub) throw new Error(NO_SYNCED_WALLET_ERROR);
      await confirmed(() => provider.wallet.setGapLimit(gap === GAP_BEFORE_FIRST_USE ? null : gap));
    },
  };
}
