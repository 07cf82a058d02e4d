// The state file's Document as the host hands it to the app's own pages: the
// body of a read under the app's origin, answered from the host's command
// thread. A Document runs to megabytes, which a response body carries far
// faster than a message-handler string.
import { isDesktopShell } from './native';

/** Where the host answers the Document (kDocumentPath on the host's side). */
export const DOCUMENT_PATH = '/_store/document';

/** The scheme the host serves its pages from. */
export const APP_PROTOCOL = 'vantrel-app:';

/** True when this page is one of the host's own pages, which may read the Document. */
export function hostServesDocument(): boolean {
  return isDesktopShell() && globalThis.location?.protocol === APP_PROTOCOL;
}

/**
 * The Document's text as stored, or null when there is no state file yet.
 * Rejects with the host's message as a plain string, as `invoke` does.
 */
export async function fetchDocumentText(): Promise<string | null> {
  let response: Response;
  try {
    response = await fetch(DOCUMENT_PATH, { cache: 'no-store' });
  } catch (e) {
    throw e instanceof Error ? e.message : String(e);
  }
  if (response.status === 204) return null;
  const text = await response.text();
  if (!response.ok) throw text || `The data file could not be read (${response.status})`;
  return text;
}
