// The daily automatic sync: at most one a calendar day, even when it fails.

export const LAST_AUTO_SYNC_KEY = 'plaidLastAutoSync';

/**
 * Whether the automatic sync runs now: with at least one bank, when the stored
 * day is not `day`. The day is written before the caller syncs, so a failing
 * sync is not retried that day and a second start the same day does not sync.
 */
export function claimDailySync(
  storage: Pick<Storage, 'getItem' | 'setItem'> | undefined,
  day: string,
  banks: number,
): boolean {
  if (banks <= 0) return false;
  let last: string | null = null;
  try {
    last = storage?.getItem(LAST_AUTO_SYNC_KEY) ?? null;
  } catch {
    // unreadable storage: sync, as on a first day
  }
  if (last === day) return false;
  try {
    storage?.setItem(LAST_AUTO_SYNC_KEY, day);
  } catch {
    // not remembered: the next start syncs again, which is harmless
  }
  return true;
}
