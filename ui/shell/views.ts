// Views over the shared data cache that the frame itself hands to sections.
import type { Document } from '../data/schema';
import type { PlaidView } from '../features/context';

/** The bank-link view: items not removed, and whether bank transactions sync automatically. */
export function plaidView(doc: Document, loading: boolean): PlaidView {
  return {
    loading,
    txnMode: doc.settings.txnMode === 'auto' ? 'auto' : 'manual',
    items: doc.plaidItems
      .filter((it) => it.status !== 'removed')
      .map((it) => ({
        id: it.id,
        itemId: it.itemId,
        institutionId: it.institutionId ?? null,
        institutionName: it.institutionName ?? null,
        status: String(it.status),
        lastSyncedAt: it.lastSyncedAt ?? null,
      })),
  };
}

/** The stored display name without surrounding blanks, and its upper-case initial. */
export function userNameOf(displayName: string | null | undefined): { userName: string; userInitial: string } {
  const userName = (displayName ?? '').trim();
  // by code point, so a name starting with an emoji or astral letter keeps it whole
  const [first = ''] = userName;
  return { userName, userInitial: first.toUpperCase() };
}
