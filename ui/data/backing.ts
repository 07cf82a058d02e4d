// The two backing stores under a provider: the encrypted state file through the
// host's commands (inside the desktop shell), and one local-storage key (in an
// ordinary browser during development and browser tests).
import { invoke as bridgeInvoke } from '../platform/bridge';
import { hostServesDocument, storeDocumentBytes, storeDocumentPatch, takeEarlyRead } from '../platform/document';
import { noteTiming, timed } from '../platform/timing';
import { failureText } from './change';
import {
  createDocumentEncoder,
  createDocumentWriter,
  joinPieces,
  patchBetween,
  type DocumentPatch,
  type DocumentWriter,
  type EncodedDocument,
} from './documentText';
import { damagedParts, migrateExport, toExport } from './envelope';
import { createListeners } from './listeners';
import type { BackingStore, SaveStatus } from './provider';
import type { Document, StoreEnvelope } from './schema';

export type Invoke = <T>(cmd: string, args?: Record<string, unknown>) => Promise<T>;

export const SAVE_DEBOUNCE_MS = 300;
/** The wait before each retry of a failed save: growing, then every 30 seconds. */
export const SAVE_RETRY_MS = [1000, 2000, 5000, 30_000] as const;
/** How long closing the window waits for the last save's answer. */
export const CLOSE_WAIT_MS = 2500;
export const LOCAL_STORAGE_KEY = 'vantrel-store-dev';
/** How long after loading the state file its records start being serialised for the first save, a few per task. */
export const PRIME_DELAY_MS = 1000;

/** What the host learns when the window is about to close. */
export interface CloseAnswer {
  /** Changes exist that the host has not stored. */
  unsaved: boolean;
  /** The host's message of the last failed save, while changes are unsaved. */
  error: string | null;
}

/** The hook the host calls before it closes the window. */
export const BEFORE_CLOSE_HOOK = '__vantrelBeforeClose';

const IDLE: SaveStatus = { error: null, saving: false, retryAt: null, keptCopy: null };

interface Stored {
  doc: Document;
  damaged: string[];
  /**
   * The envelope as parsed, which migration leaves as it was (it makes new
   * lists of the same records): JSON.stringify gives the file's text again
   * from it, if JSON.stringify wrote the file.
   */
  parsed: StoreEnvelope;
}

function parseStored(text: unknown): Stored | undefined {
  if (text === null || text === undefined || text === '') return undefined;
  const parsed: unknown = typeof text === 'string' ? JSON.parse(text) : text;
  const doc = migrateExport(parsed);
  return { doc, damaged: damagedParts(parsed), parsed: parsed as StoreEnvelope };
}

export interface JsonFileBacking extends BackingStore {
  /** Sends a pending change now (page hidden or unloading); does not wait. */
  flush(): void;
  /** Flushes and waits for the answer, bounded; what closing the window asks. */
  beforeClose(): Promise<CloseAnswer>;
  /** Removes the page listeners (tests). */
  dispose(): void;
}

export interface JsonFileOptions {
  invoke?: Invoke;
  /**
   * Stores the Document's text given as UTF-8 bytes (resolving with the host's
   * answer, as `store_save` does): the host's document route on the host's own
   * pages, where a body is handed over far faster than a bridge string. Without
   * it, every save is a `store_save` call.
   */
  storeDocument?: (body: Uint8Array, keepCopy: boolean) => Promise<unknown>;
  /**
   * Stores the Document given as the changes from the text sent before; the
   * host refuses them unless it holds that text, and the whole text is sent
   * then. Only with `storeDocument`.
   */
  storePatch?: (patch: DocumentPatch) => Promise<unknown>;
  /**
   * The read of the Document begun before the page's code ran (on the host's
   * pages, by the host's script at document start), or null; the first load
   * takes it instead of asking again.
   */
  earlyRead?: () => Promise<unknown> | null;
  /** Where page-hide and unload are heard; the page's window by default. */
  target?: Window | null;
}

interface Waiter {
  version: number;
  resolve: () => void;
  reject: (e: Error) => void;
}

/**
 * The state file. Continuous changes are written 300 ms after the last of them
 * (trailing debounce), or at once when the page is hidden or unloads;
 * `writeNow` writes at once and settles with the host's answer.
 *
 * A failed save keeps the Document pending: it is retried after 1, 2 and 5
 * seconds and then every 30 seconds, later changes ride along with it, and the
 * status carries the host's message until a save succeeds.
 */
export function createJsonFileBacking(opts: JsonFileOptions = {}): JsonFileBacking {
  const call: Invoke = opts.invoke ?? bridgeInvoke;
  const onHost = !opts.invoke && hostServesDocument();
  const storeDocument = opts.storeDocument ?? (onHost ? storeDocumentBytes : null);
  const storePatch = storeDocument ? (opts.storePatch ?? (onHost ? storeDocumentPatch : null)) : null;
  const earlyRead = opts.earlyRead ?? (onHost ? takeEarlyRead : null);
  const target = opts.target === undefined ? (typeof window === 'undefined' ? null : window) : opts.target;

  const serialise: DocumentWriter<string | EncodedDocument> = storeDocument
    ? createDocumentEncoder()
    : createDocumentWriter();
  let disposed = false;
  let latest: Document | null = null;
  // Every persist is one version; the host stores whole Documents, so a stored
  // version covers every earlier one.
  let version = 0;
  let savedVersion = 0;
  let sentVersion = 0;
  let inFlight = 0;
  let failure: string | null = null;
  let failures = 0;
  let debounce: ReturnType<typeof setTimeout> | null = null;
  let retry: ReturnType<typeof setTimeout> | null = null;
  let retryAt: number | null = null;
  // Parts of the loaded file that migration dropped: the first save asks the
  // host to keep a copy of the file before replacing it, and runs alone.
  let keepCopy: string[] | null = null;
  let copyInFlight = false;
  let keptCopy: SaveStatus['keptCopy'] = null;
  // The text the host holds once the saves sent so far are stored (the file
  // as loaded, before any): a save sends only what differs from it. Unknown
  // (null) after a failure: the next save sends the whole text.
  let base: EncodedDocument | null = null;
  let sends = 0;
  const waiters: Waiter[] = [];
  let status: SaveStatus = IDLE;
  const statusListeners = createListeners('save status listener');

  function publish(): void {
    const next: SaveStatus = { error: failure, saving: inFlight > 0, retryAt, keptCopy };
    if (
      next.error === status.error &&
      next.saving === status.saving &&
      next.retryAt === status.retryAt &&
      next.keptCopy === status.keptCopy
    )
      return;
    status = next;
    statusListeners.notify();
  }

  function cancelDebounce(): void {
    if (debounce !== null) clearTimeout(debounce);
    debounce = null;
  }

  function cancelRetry(): void {
    if (retry !== null) clearTimeout(retry);
    retry = null;
    retryAt = null;
  }

  function settleWaiters(upTo: number, error: string | null): void {
    for (let i = waiters.length - 1; i >= 0; i--) {
      const w = waiters[i];
      if (!w || w.version > upTo) continue;
      waiters.splice(i, 1);
      if (error === null) w.resolve();
      else w.reject(new Error(error));
    }
  }

  // A save while the page is going away goes by the bridge: its message is
  // sent before the page is gone, where a request could be cancelled with it.
  function send(body: string | EncodedDocument, withCopy: boolean, leaving: boolean): Promise<unknown> {
    sends++;
    if (typeof body === 'string')
      return call<unknown>('store_save', withCopy ? { json: body, keepCopy: true } : { json: body });
    const before = base;
    base = body;
    if (!storeDocument || leaving) {
      const json = new TextDecoder().decode(joinPieces(body));
      return call<unknown>('store_save', withCopy ? { json, keepCopy: true } : { json });
    }
    const store = storeDocument;
    const patch = before && storePatch && !withCopy ? patchBetween(before, body) : null;
    if (!patch || !storePatch) return store(joinPieces(body), withCopy);
    // refused when the host holds another text (an earlier save failed): then the whole goes
    return storePatch(patch).catch(() => store(joinPieces(body), false));
  }

  function write(leaving = false): void {
    cancelDebounce();
    // nothing new, or a save carrying the newest change is already on its way
    if (latest === null || version <= savedVersion || version <= sentVersion || copyInFlight) return;
    cancelRetry();
    const v = version;
    const doc = latest;
    const started = performance.now();
    let body: string | EncodedDocument;
    try {
      // serialised now, so the text is the Document as it is at the flush and exportedAt is the flush time
      body = timed('save:serialise', () => serialise(toExport(doc)));
    } catch (e) {
      failed(v, e, false);
      return;
    }
    const withCopy = keepCopy;
    if (withCopy) copyInFlight = true;
    sentVersion = v;
    inFlight++;
    publish();
    timed('save:send', () => send(body, withCopy !== null, leaving)).then(
      (answer) => {
        noteTiming('save:stored', performance.now() - started);
        succeeded(v, answer, withCopy);
      },
      (e: unknown) => failed(v, e, true, withCopy),
    );
  }

  function succeeded(v: number, answer: unknown, withCopy: string[] | null): void {
    inFlight--;
    if (v > savedVersion) savedVersion = v;
    if (withCopy) {
      copyInFlight = false;
      keepCopy = null;
      if (typeof answer === 'string' && answer) keptCopy = { path: answer, parts: withCopy };
    }
    // the disk takes writes again
    failure = null;
    failures = 0;
    cancelRetry();
    settleWaiters(savedVersion, null);
    if (version > savedVersion && version > sentVersion) write();
    publish();
  }

  function failed(v: number, e: unknown, sent: boolean, withCopy: string[] | null = null): void {
    console.error('store_save failed:', e);
    base = null;
    if (sent) inFlight--;
    if (withCopy) copyInFlight = false;
    if (v <= savedVersion) {
      publish();
      return;
    }
    // the change is still pending: the next write sends it again
    if (sentVersion <= v) sentVersion = savedVersion;
    failure = failureText(e);
    failures++;
    settleWaiters(v, failure);
    scheduleRetry();
    publish();
  }

  function scheduleRetry(): void {
    if (retry !== null) return;
    const wait = SAVE_RETRY_MS[Math.min(failures, SAVE_RETRY_MS.length) - 1] ?? SAVE_RETRY_MS[3];
    retryAt = Date.now() + wait;
    retry = setTimeout(() => {
      retry = null;
      retryAt = null;
      write();
      publish();
    }, wait);
  }

  function writeNow(): Promise<void> {
    if (version <= savedVersion) return Promise.resolve();
    const p = new Promise<void>((resolve, reject) => {
      waiters.push({ version, resolve, reject });
    });
    write();
    return p;
  }

  async function beforeClose(): Promise<CloseAnswer> {
    if (version > savedVersion) {
      let timer: ReturnType<typeof setTimeout> | undefined;
      const bound = new Promise<void>((resolve) => {
        timer = setTimeout(resolve, CLOSE_WAIT_MS);
      });
      await Promise.race([writeNow().catch(() => {}), bound]);
      clearTimeout(timer);
    }
    return { unsaved: version > savedVersion, error: version > savedVersion ? failure : null };
  }

  const onHide = () => write(true);
  const onVisibility = () => {
    if (target?.document.visibilityState === 'hidden') write(true);
  };
  target?.addEventListener('pagehide', onHide);
  target?.addEventListener('beforeunload', onHide);
  target?.document.addEventListener('visibilitychange', onVisibility);
  if (target) (target as unknown as Record<string, unknown>)[BEFORE_CLOSE_HOOK] = beforeClose;

  return {
    kind: 'json-file',
    async load() {
      const early = earlyRead?.();
      const answer = await (early ?? call<unknown>('store_load'));
      // benchmarks time a screen's first drawing from here
      globalThis.performance?.mark?.('vantrel:document-arrived');
      const stored = parseStored(answer);
      if (!stored) return undefined;
      keepCopy = stored.damaged.length > 0 ? stored.damaged : null;
      // the first save then joins kept runs too, instead of serialising every record at once,
      // and sends only what differs from the file's text (when JSON.stringify wrote it, as this app does)
      const loadedAt = sends;
      setTimeout(() => {
        serialise
          .prime(stored.parsed.data, () => disposed)
          .then(() => {
            if (disposed || sends !== loadedAt || !storePatch) return;
            const text = serialise(stored.parsed);
            if (typeof text !== 'string') base = text;
          })
          .catch((e: unknown) => console.error('[data] priming the save failed:', e));
      }, PRIME_DELAY_MS);
      return stored.doc;
    },
    persist(doc) {
      latest = doc;
      version++;
      // while saves fail, the retry timer sends the newest Document
      if (failure !== null) return;
      cancelDebounce();
      debounce = setTimeout(write, SAVE_DEBOUNCE_MS);
    },
    writeNow,
    async eraseBacking() {
      cancelDebounce();
      cancelRetry();
      let answer: unknown;
      try {
        answer = await call<unknown>('store_wipe');
      } catch (e) {
        // the Document is still pending as it was
        if (failure !== null) scheduleRetry();
        else if (version > savedVersion) debounce = setTimeout(write, SAVE_DEBOUNCE_MS);
        throw e;
      }
      // nothing of the erased Document is pending any more
      latest = null;
      base = null;
      savedVersion = version;
      sentVersion = version;
      failure = null;
      failures = 0;
      keepCopy = null;
      settleWaiters(version, 'The data was erased before it could be saved.');
      publish();
      return typeof answer === 'string' && answer ? answer : null;
    },
    status: () => status,
    subscribeStatus: statusListeners.subscribe,
    dismissKeptCopy() {
      keptCopy = null;
      publish();
    },
    flush: () => write(),
    beforeClose,
    dispose() {
      disposed = true;
      cancelDebounce();
      cancelRetry();
      target?.removeEventListener('pagehide', onHide);
      target?.removeEventListener('beforeunload', onHide);
      target?.document.removeEventListener('visibilitychange', onVisibility);
      const t = target as unknown as Record<string, unknown> | null;
      if (t && t[BEFORE_CLOSE_HOOK] === beforeClose) delete t[BEFORE_CLOSE_HOOK];
    },
  };
}

/** One local-storage key holding the whole envelope, written on every commit. */
export function createLocalStorageBacking(storage: Storage = globalThis.localStorage): BackingStore {
  const serialise = createDocumentWriter();
  return {
    kind: 'local-storage',
    async load() {
      return parseStored(storage.getItem(LOCAL_STORAGE_KEY))?.doc;
    },
    persist(doc) {
      storage.setItem(LOCAL_STORAGE_KEY, serialise(toExport(doc)));
    },
    async eraseBacking() {
      storage.removeItem(LOCAL_STORAGE_KEY);
      return null;
    },
  };
}
