// The bank-sync window's texts.
import { fmtShortDate, fmtTime, localDay } from '../../data/dates';
import type { NotificationItem } from '../context';
import { MAX_BANKS } from './link';

export const TITLE = 'Bank sync';
export const SUB_NONE =
  'Connect your bank/institution and Vantrel pulls transactions in automatically — read-only, via Plaid. Your data is stored locally on this device.';
export const SUB_LINKED =
  'Auto-sync is on. Transactions flow in from your bank/institution — manual entry is paused. Your Bitcoin balance is untouched. Everything stays on this device.';
export const WAITING = 'Finish linking in your browser — this window updates automatically when you’re done.';
export const FOOTER = 'Vantrel never sees your bank/institution login. Read-only via Plaid, stored locally.';
export const LIMIT = `Up to ${MAX_BANKS} banks/institutions per account.`;
export const UNNAMED = 'Connected institution';
export const SYNC_FAILED = "Couldn't sync your bank/institution.";
export const SYNC_NOW = 'Sync now';
export const SYNCING = 'Syncing…';

export function connectLabel(items: number): string {
  return items === 0 ? 'Connect a bank/institution' : 'Connect another bank/institution';
}

/** The status line of a linked bank and its tone. */
export function itemStatus(status: string, lastSyncedAt: string | null): { text: string; tone: 'btc' | 'pos' } {
  if (status === 'login_required') return { text: 'Needs re-login', tone: 'btc' };
  const day = lastSyncedAt ? fmtShortDate(new Date(lastSyncedAt)) : '';
  return { text: day ? `Synced · ${day}` : 'Connected', tone: 'pos' };
}

/** The notification that today's automatic sync failed; pressing it opens this window to sync by hand. */
export function syncFailedNotice(error: string, at: Date): NotificationItem {
  return {
    id: `bank-sync-failed-${localDay(at)}`,
    group: TITLE,
    tone: 'btc',
    icon: 'card',
    title: SYNC_FAILED,
    time: fmtTime(at),
    body: error,
    cta: `Open ${TITLE}`,
    opens: 'plaid',
    read: false,
  };
}
