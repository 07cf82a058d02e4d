// The shared data cache of a page: a read-only copy of the Document that
// screens read while they draw, refreshed from the provider after every commit.
//
// Refreshes that pile up are coalesced: a commit schedules one refresh for the
// next turn of the event loop unless one is already waiting to read. The
// waiting refresh reads the provider's state when it runs, so every completed
// operation is still followed by a notification that shows it, and a burst of
// back-to-back changes costs one refresh instead of one each.
import { createListeners, type Listener } from './listeners';
import type { StorageProvider } from './provider';
import { emptyData, type Document } from './schema';

export interface CacheState {
  /** True until the first load has completed; never true again afterwards. */
  loading: boolean;
  /** Replaced by a new object on every refresh. */
  data: Document;
}

export interface DataCache {
  provider: StorageProvider;
  cache: CacheState;
  ready(): Promise<void>;
  subscribe(listener: Listener): () => void;
}

function hasDate(t: { date?: unknown }): boolean {
  return typeof t.date === 'string' && t.date !== '';
}

export function createDataCache(provider: StorageProvider): DataCache {
  const cache: CacheState = { loading: true, data: emptyData() };
  const listeners = createListeners('cache listener');
  let first: Promise<void> | null = null;
  let scheduled = false;

  async function refresh(): Promise<void> {
    scheduled = false;
    const [transactions, goals, accounts, wallet, plaidItems, settings] = await Promise.all([
      provider.transactions.list(),
      provider.goals.list(),
      provider.accounts.list(),
      provider.wallet.get(),
      provider.plaidItems.list(),
      provider.settings.get(),
    ]);
    const snapshots = await provider.wallet.listSnapshots();
    const { data } = await provider.exportAll();
    cache.data = {
      transactions: transactions.filter(hasDate),
      goals,
      accounts,
      wallet,
      plaidItems,
      settings,
      snapshots,
      meta: data.meta,
    };
    cache.loading = false;
    listeners.notify();
  }

  function requestRefresh(): void {
    if (scheduled) return;
    scheduled = true;
    setTimeout(() => {
      refresh().catch((e: unknown) => console.error('[data] refresh failed:', e));
    }, 0);
  }

  return {
    provider,
    cache,
    ready() {
      first ??= (async () => {
        await provider.init();
        // listen before the first read, so a change made meanwhile is not missed
        provider.subscribe(requestRefresh);
        await refresh();
      })();
      return first;
    },
    subscribe: listeners.subscribe,
  };
}
