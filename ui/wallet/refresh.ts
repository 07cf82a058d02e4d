// When a watched wallet's balance is read again by itself: at start when the
// last scan is an hour old or more, and every hour while the app runs. A failed
// attempt counts as one, so an unreachable explorer is asked once an hour, not
// on every check.
import type { Wallet } from '../data/schema';

export const AUTO_REFRESH_MS = 3_600_000;
/** How often the app looks whether a refresh is due. */
export const AUTO_REFRESH_CHECK_MS = 300_000;

export function refreshDue(
  wallet: Pick<Wallet, 'mode' | 'xpub' | 'lastScanAt'>,
  lastAttemptMs: number | null,
  nowMs: number,
): boolean {
  if (wallet.mode !== 'xpub' || !wallet.xpub) return false;
  const scanned = wallet.lastScanAt ? Date.parse(wallet.lastScanAt) : NaN;
  const last = Math.max(Number.isFinite(scanned) ? scanned : 0, lastAttemptMs ?? 0);
  return nowMs - last >= AUTO_REFRESH_MS;
}
