// Calls to the maker's bank-link service: JSON POSTs to its base address, each
// ending in the answer object or one message for the user.
import { coreFetch } from '../../market/fetch';
import { config } from '../../platform/config';

export const LINK_TOKEN_PATH = '/api/plaid/desktop/link-token';
export const EXCHANGE_PATH = '/api/plaid/desktop/exchange';
export const SYNC_PATH = '/api/plaid/desktop/sync';
export const UNLINK_PATH = '/api/plaid/desktop/unlink';

export const SOMETHING_WENT_WRONG = 'Something went wrong.';
export const NETWORK_ERROR = 'Network error — try again.';

/**
 * A request that has not answered after this long counts as failed, so a
 * window never waits on a dead connection for ever.
 */
export const REQUEST_TIMEOUT_MS = 30_000;

export type ServiceAnswer = Record<string, unknown>;
export type ServiceResult = { ok: true; data: ServiceAnswer } | { ok: false; error: string };

/** The answer text as an object; anything unreadable (or not an object) counts as an empty one. */
export function readAnswer(text: string): ServiceAnswer {
  try {
    const v: unknown = JSON.parse(text);
    return v !== null && typeof v === 'object' && !Array.isArray(v) ? (v as ServiceAnswer) : {};
  } catch {
    return {};
  }
}

export function serviceUrl(path: string): string {
  return config().bankLinkBase.replace(/\/+$/, '') + path;
}

/** POSTs `body` as JSON to the service; never throws. */
export async function callService(path: string, body: object, timeoutMs = REQUEST_TIMEOUT_MS): Promise<ServiceResult> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  try {
    let status: number;
    let ok: boolean;
    let text = '';
    try {
      const res = await coreFetch(serviceUrl(path), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(body),
        signal: abort.signal,
      });
      status = res.status;
      ok = res.ok;
      try {
        text = await res.text();
      } catch {
        // a body that breaks off reads as an empty answer
      }
    } catch {
      return { ok: false, error: NETWORK_ERROR };
    }
    const data = readAnswer(text);
    if (!ok || status < 200 || status > 299) {
      const error = typeof data.error === 'string' && data.error.trim() !== '' ? data.error : SOMETHING_WENT_WRONG;
      return { ok: false, error };
    }
    return { ok: true, data };
  } finally {
    clearTimeout(timer);
  }
}
