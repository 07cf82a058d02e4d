// The state file's Document as the host takes it from the app's own pages: the
// body of a save under the app's origin, stored on the host's command thread in
// order with the bridge's commands. A Document runs to megabytes, which a
// request body carries far faster than a message-handler string; after the
// first, a save carries only what changed. (Reads stay bridge calls, begun by
// the host as each page starts: the host hands a response body over in 8 KiB
// pieces, which takes longer than one string.)
import { isDesktopShell, settleReply } from './native';

/** Where the host takes the Document (kDocumentPath on the host's side). */
export const DOCUMENT_PATH = '/_store/document';

/** Asks the host to keep a copy of the file before a save replaces it (kKeepCopyHeader on the host's side). */
export const KEEP_COPY_HEADER = 'Vantrel-Keep-Copy';

/**
 * Carries a save's changes (kPatchHeader on the host's side): JSON of their
 * splices, `[at, remove, insert]` in bytes, and the new text's size and
 * CRC-32; the body holds the inserted bytes.
 */
export const PATCH_HEADER = 'Vantrel-Patch';

/** Where the host's script at document start leaves the read it began (kEarlyReadGlobal on the host's side). */
export const EARLY_READ_GLOBAL = '__vantrelDocumentRead';

/** The scheme the host serves its pages from. */
export const APP_PROTOCOL = 'vantrel-app:';

/** True when this page is one of the host's own pages, which may save the Document there. */
export function hostServesDocument(): boolean {
  return isDesktopShell() && globalThis.location?.protocol === APP_PROTOCOL;
}

/**
 * Stores the Document's text, given as UTF-8 bytes; with `keepCopy` the host
 * first keeps a copy of the file it replaces. Resolves with the host's answer
 * (the kept copy's path, or null); rejects with its message, as `invoke` does.
 */
export function storeDocumentBytes(body: Uint8Array, keepCopy = false): Promise<unknown> {
  return post(body, keepCopy ? { [KEEP_COPY_HEADER]: '1' } : undefined);
}

/**
 * Stores the Document as changes to the text the host holds; the host
 * refuses them (the promise rejects) unless they make a text of the given
 * size and CRC-32. Settles as `storeDocumentBytes` does.
 */
export function storeDocumentPatch(patch: {
  readonly splices: readonly (readonly [at: number, remove: number, insert: number])[];
  readonly inserted: Uint8Array;
  readonly size: number;
  readonly crc: number;
}): Promise<unknown> {
  const head = JSON.stringify({ splices: patch.splices, size: patch.size, crc: patch.crc });
  return post(patch.inserted, { [PATCH_HEADER]: head });
}

/**
 * The read of the Document that the host began as this page started, before
 * any of its code ran; settles as `invoke('store_load')` does. Given once:
 * null for a later caller, outside the host, or when the host began none.
 */
export function takeEarlyRead(): Promise<unknown> | null {
  const w = globalThis as Record<string, unknown>;
  const read = w[EARLY_READ_GLOBAL] as PromiseLike<unknown> | undefined;
  if (typeof read?.then !== 'function') return null;
  // the page keeps no second reference to the Document's text
  delete w[EARLY_READ_GLOBAL];
  return settleReply('store_load', () => read);
}

async function post(body: Uint8Array, headers: Record<string, string> | undefined): Promise<unknown> {
  let response: Response;
  try {
    response = await fetch(DOCUMENT_PATH, {
      method: 'POST',
      body: body as Uint8Array<ArrayBuffer>,
      cache: 'no-store',
      ...(headers ? { headers } : {}),
    });
  } catch (e) {
    throw e instanceof Error ? e.message : String(e);
  }
  const text = await response.text();
  if (!response.ok) throw text || `The data file could not be saved (${response.status})`;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    throw `Unexpected answer from the host: ${text.slice(0, 80)}`;
  }
}
