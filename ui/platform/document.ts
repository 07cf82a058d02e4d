// The state file's Document as the host takes it from the app's own pages: the
// body of a save under the app's origin, stored on the host's command thread in
// order with the bridge's commands. A Document runs to megabytes, which a
// request body carries far faster than a message-handler string. (Reads stay
// bridge calls: the host hands a response body over in 8 KiB pieces, which
// takes longer than one string.)
import { isDesktopShell } from './native';

/** Where the host takes the Document (kDocumentPath on the host's side). */
export const DOCUMENT_PATH = '/_store/document';

/** Asks the host to keep a copy of the file before a save replaces it (kKeepCopyHeader on the host's side). */
export const KEEP_COPY_HEADER = 'Vantrel-Keep-Copy';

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
export async function storeDocumentBytes(body: Uint8Array, keepCopy = false): Promise<unknown> {
  let response: Response;
  try {
    response = await fetch(DOCUMENT_PATH, {
      method: 'POST',
      body: body as Uint8Array<ArrayBuffer>,
      cache: 'no-store',
      ...(keepCopy ? { headers: { [KEEP_COPY_HEADER]: '1' } } : {}),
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
