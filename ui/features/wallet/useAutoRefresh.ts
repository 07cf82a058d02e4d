// The watched wallet refreshes itself while the app runs ("Syncs automatically
// from now on."): quietly, one refresh at a time. The scanning code loads only
// when a refresh is due, so the frame's first drawing does not carry it.
import { useEffect } from 'react';
import { cache, subscribe } from '../../data/cache';
import { nowMs } from '../../data/clock';
import { AUTO_REFRESH_CHECK_MS, refreshDue } from '../../wallet/refresh';

type Resync = () => Promise<unknown>;
const loadResync = async (): Promise<Resync> => {
  const { walletSync } = await import('./operations');
  return () => walletSync({});
};

let lastAttempt: number | null = null;
let running = false;

/** Runs the refresh when one is due and none is running; failures stay quiet until the next hour. */
export async function refreshWalletIfDue(load: () => Promise<Resync> = loadResync): Promise<boolean> {
  if (running || cache.loading || !refreshDue(cache.data.wallet, lastAttempt, nowMs())) return false;
  running = true;
  lastAttempt = nowMs();
  try {
    await (
      await load()
    )();
    return true;
  } catch (e) {
    console.warn('[wallet] automatic refresh failed:', e);
    return false;
  } finally {
    running = false;
  }
}

/** Forgets the last attempt (tests only). */
export function resetAutoRefresh(): void {
  lastAttempt = null;
  running = false;
}

export function useWalletAutoRefresh(): void {
  useEffect(() => {
    const check = () => {
      void refreshWalletIfDue();
    };
    check();
    // the first load, and a wallet connected later
    const off = subscribe(check);
    const timer = setInterval(check, AUTO_REFRESH_CHECK_MS);
    return () => {
      off();
      clearInterval(timer);
    };
  }, []);
}
