// The two backing stores under a provider: the encrypted state file through the
// host's commands (inside the desktop shell), and one local-storage key (in an
// ordinary browser during development and browser tests).
import { invoke as bridgeInvoke } from '../platform/bridge';
import { migrateExport, toExport } from './envelope';
import type { BackingStore } from './provider';
import type { Document } from './schema';

export type Invoke = <T>(cmd: string, args?: Record<string, unknown>) => Promise<T>;

export const SAVE_DEBOUNCE_MS = 300;
export const LOCAL_STORAGE_KEY = 'vantrel-store-dev';

function parseStored(text: unknown): Document | undefined {
  if (text === null || text === undefined || text === '') return undefined;
  return migrateExport(typeof text === 'string' ? JSON.parse(text) : text);
}

export interface JsonFileBacking extends BackingStore {
  /** Writes a pending change now (page hidden or unloading). */
  flush(): void;
  /** Removes the page listeners (tests). */
  dispose(): void;
}

export interface JsonFileOptions {
  invoke?: Invoke;
  /** Where page-hide and unload are heard; the page's window by default. */
  target?: Window | null;
}

/**
 * The state file: changes are written 300 ms after the last of them (trailing
 * debounce), or at once when the page is hidden or unloads. A write failure is
 * logged; the next change writes the whole Document again.
 */
export function createJsonFileBacking(opts: JsonFileOptions = {}): JsonFileBacking {
  const call: Invoke = opts.invoke ?? bridgeInvoke;
  const target = opts.target === undefined ? (typeof window === 'undefined' ? null : window) : opts.target;
  let pending: Document | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;

  function cancelTimer(): void {
    if (timer !== null) clearTimeout(timer);
    timer = null;
  }

  function flush(): void {
    cancelTimer();
    if (!pending) return;
    const doc = pending;
    pending = null;
    let json: string;
    try {
      // serialised now, so the text is the Document as it is at the flush and exportedAt is the flush time
      json = JSON.stringify(toExport(doc));
    } catch (e) {
      console.error('store_save failed:', e);
      return;
    }
    call('store_save', { json }).catch((e: unknown) => { console.error('store_save failed:', e); });
  }

  const onHide = () => flush();
  const onVisibility = () => {
    if (target?.document.visibilityState === 'hidden') flush();
  };
  target?.addEventListener('pagehide', onHide);
  target?.addEventListener('beforeunload', onHide);
  target?.document.addEventListener('visibilitychange', onVisibility);

  return {
    kind: 'json-file',
    async load() {
      return parseStored(await call<unknown>('store_load'));
    },
    persist(doc) {
      pending = doc;
      cancelTimer();
      timer = setTimeout(flush, SAVE_DEBOUNCE_MS);
    },
    async eraseBacking() {
      pending = null;
      cancelTimer();
      await call('store_wipe');
    },
    flush,
    dispose() {
      target?.removeEventListener('pagehide', onHide);
      target?.removeEventListener('beforeunload', onHide);
      target?.document.removeEventListener('visibilitychange', onVisibility);
    },
  };
}

/** One local-storage key holding the whole envelope, written on every commit. */
export function createLocalStorageBacking(storage: Storage = globalThis.localStorage): BackingStore {
  return {
    kind: 'local-storage',
    async load() {
      return parseStored(storage.getItem(LOCAL_STORAGE_KEY));
    },
    persist(doc) {
      storage.setItem(LOCAL_STORAGE_KEY, JSON.stringify(toExport(doc)));
    },
    async eraseBacking() {
      storage.removeItem(LOCAL_STORAGE_KEY);
    },
  };
}
