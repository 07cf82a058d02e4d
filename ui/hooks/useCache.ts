// Hooks that bind the page's shared data cache to screens: each redraws its
// caller when a commit brings a new Document.
import { useMemo, useSyncExternalStore } from 'react';
import { accountsView, type AccountsSummary } from '../data/accounts';
import { cache, provider, subscribe } from '../data/cache';
import type { SaveStatus } from '../data/provider';
import type { Document } from '../data/schema';

function getData(): Document {
  return cache.data;
}

/** The cache for a screen: redraws on every refresh while the screen is shown. */
export function useCache(): { loading: boolean; data: Document } {
  const data = useSyncExternalStore(subscribe, getData, getData);
  return { loading: cache.loading, data };
}

/** The accounts view: rows in display order and their totals. */
export function useAccounts(): AccountsSummary & { loading: boolean } {
  const { loading, data } = useCache();
  const view = useMemo(() => accountsView(data.accounts), [data.accounts]);
  return { loading, ...view };
}

/** Where saving stands, for the notice that tells the user; redraws when it changes. */
export function useSaveStatus(): SaveStatus {
  return useSyncExternalStore(provider.subscribeSaveStatus, provider.saveStatus, provider.saveStatus);
}
