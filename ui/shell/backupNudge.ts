// When the frame reminds the user to make a backup.
import type { Document } from '../data/schema';

export const NUDGE_KEY = 'vantrel.backupNudgeDismissed';
export const NUDGE_QUIET_MS = 2_592_000_000; // 30 days

/** Dismissed when the stored dismissal time is less than 30 days ago; unreadable counts as not dismissed. */
export function nudgeDismissed(stored: string | null, nowMs: number): boolean {
  if (stored === null || stored.trim() === '') return false;
  const t = Number(stored);
  return Number.isFinite(t) && nowMs - t < NUDGE_QUIET_MS;
}

/** The Document holds something worth keeping and has no backup from the last 30 days. */
export function needsBackup(doc: Document, nowMs: number): boolean {
  const holdsAnything =
    doc.transactions.length > 0 || doc.goals.length > 0 || doc.accounts.length > 0 || doc.wallet.mode != null;
  if (!holdsAnything) return false;
  const last = doc.settings.lastBackupAt ? Date.parse(doc.settings.lastBackupAt) : NaN;
  return !Number.isFinite(last) || nowMs - last >= NUDGE_QUIET_MS;
}
