// One address lookup at an Esplora-style block explorer: GET <root>/address/<addr>,
// with the shared request limiter, a per-attempt time-out, root alternation and
// exponential back-off between attempts.
import { coreFetch } from '../market/fetch';
import { config } from '../platform/config';
import { isProxyFailure } from '../platform/proxy';
import { abortReason, createLimiter } from './limiter';

export interface AddressStats {
  used: boolean;
  satsConfirmed: number;
  satsUnconfirmed: number;
  txCount: number;
}

export const MAX_IN_FLIGHT = 4;
export const ATTEMPTS = 5;
/** Per-attempt time-out and the first back-off wait (doubling after each failure). */
export const LOOKUP_TIMING = { attemptTimeoutMs: 12_000, backoffBaseMs: 500 };

/** How long the endpoint check waits for the tip height. */
export const TIP_CHECK_TIMEOUT_MS = 10_000;

/** What a block explorer said when asked for its tip height. */
export type TipCheck =
  | { ok: true; height: number }
  | { ok: false; reason: 'status'; status: number }
  | { ok: false; reason: 'format' }
  | { ok: false; reason: 'timeout' }
  | { ok: false; reason: 'network'; message: string };

/** Every lookup of the interface, from any scan, shares these slots. */
export const requestLimiter = createLimiter(MAX_IN_FLIGHT);

let userRoot: string | null = null;

/** An empty value restores the public defaults; anything else becomes the only root. */
export function setMempoolEndpoint(value?: string | null): void {
  const root = (value ?? '').trim().replace(/\/+$/, '');
  userRoot = root || null;
}

/** The API roots lookups go to now, in attempt order. */
export function esploraRoots(): string[] {
  if (userRoot) return [userRoot];
  return config().esploraRoots.map((r) => r.replace(/\/+$/, ''));
}

function isStats(v: unknown): v is { funded_txo_sum: number; spent_txo_sum: number; tx_count: number } {
  if (!v || typeof v !== 'object') return false;
  const o = v as Record<string, unknown>;
  return [o.funded_txo_sum, o.spent_txo_sum, o.tx_count].every((n) => typeof n === 'number' && Number.isFinite(n));
}

/** Reads the two stats blocks; anything else in the answer is ignored. Null when they are missing. */
export function readAddressStats(body: unknown): AddressStats | null {
  const b = body as { chain_stats?: unknown; mempool_stats?: unknown } | null;
  if (!b || !isStats(b.chain_stats) || !isStats(b.mempool_stats)) return null;
  const c = b.chain_stats;
  const m = b.mempool_stats;
  return {
    used: c.tx_count > 0 || m.tx_count > 0,
    satsConfirmed: c.funded_txo_sum - c.spent_txo_sum,
    satsUnconfirmed: m.funded_txo_sum - m.spent_txo_sum,
    txCount: c.tx_count + m.tx_count,
  };
}

function sleep(ms: number, signal?: AbortSignal): Promise<void> {
  return new Promise((resolve, reject) => {
    if (signal?.aborted) return reject(abortReason(signal));
    const onAbort = () => {
      clearTimeout(timer);
      reject(abortReason(signal!));
    };
    const timer = setTimeout(() => {
      signal?.removeEventListener('abort', onAbort);
      resolve();
    }, ms);
    signal?.addEventListener('abort', onAbort, { once: true });
  });
}

async function request(root: string, address: string, signal: AbortSignal): Promise<AddressStats> {
  const res = await coreFetch(`${root}/address/${address}`, { signal });
  if (!res.ok) throw new Error(`esplora ${res.status} from ${root} for ${address}`);
  const stats = readAddressStats(await res.json().catch(() => null));
  if (!stats) throw new Error(`esplora unreadable answer from ${root} for ${address}`);
  return stats;
}

// The time-out and the caller's cancellation end the attempt themselves rather
// than waiting for the transport to honour the abort: a request the transport
// never settles must not hold its slot for good.
async function attempt(root: string, address: string, signal?: AbortSignal): Promise<AddressStats> {
  const ctl = new AbortController();
  let timedOut = false;
  let stop: (e: unknown) => void = () => {};
  const stopped = new Promise<never>((_, reject) => {
    stop = reject;
  });
  stopped.catch(() => {});
  const timer = setTimeout(() => {
    timedOut = true;
    stop(new Error('timed out'));
    ctl.abort();
  }, LOOKUP_TIMING.attemptTimeoutMs);
  const onAbort = () => {
    stop(abortReason(signal!));
    ctl.abort(signal!.reason);
  };
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    return await Promise.race([request(root, address, ctl.signal), stopped]);
  } catch (e) {
    if (signal?.aborted) throw abortReason(signal);
    if (timedOut)
      throw new Error(`esplora timed out after ${LOOKUP_TIMING.attemptTimeoutMs / 1000} s from ${root} for ${address}`);
    if (e instanceof Error && (e.message.startsWith('esplora ') || isProxyFailure(e.message))) throw e;
    const why = e instanceof Error && e.message ? e.message : 'request failed';
    throw new Error(`esplora ${why} from ${root} for ${address}`);
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener('abort', onAbort);
  }
}

/**
 * Asks `root` once for its tip height (GET <root>/blocks/tip/height), for
 * telling whether an endpoint answers before scanning with it. Never throws
 * but for the caller's own cancellation.
 */
export async function checkTipHeight(
  root: string,
  signal?: AbortSignal,
  timeoutMs = TIP_CHECK_TIMEOUT_MS,
): Promise<TipCheck> {
  const ctl = new AbortController();
  let stop: (e: unknown) => void = () => {};
  const stopped = new Promise<never>((_, reject) => {
    stop = reject;
  });
  stopped.catch(() => {});
  const timer = setTimeout(() => {
    stop(new Error('timed out'));
    ctl.abort();
  }, timeoutMs);
  const onAbort = () => {
    stop(abortReason(signal!));
    ctl.abort(signal!.reason);
  };
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    const ask = async (): Promise<TipCheck> => {
      const res = await coreFetch(`${root.replace(/\/+$/, '')}/blocks/tip/height`, { signal: ctl.signal });
      if (!res.ok) return { ok: false, reason: 'status', status: res.status };
      const text = (await res.text()).trim();
      const height = /^\d{1,9}$/.test(text) ? Number(text) : NaN;
      return Number.isSafeInteger(height) ? { ok: true, height } : { ok: false, reason: 'format' };
    };
    return await Promise.race([ask(), stopped]);
  } catch (e) {
    if (signal?.aborted) throw abortReason(signal);
    if (ctl.signal.aborted) return { ok: false, reason: 'timeout' };
    const message = e instanceof Error && e.message ? e.message : String(e);
    return { ok: false, reason: 'network', message };
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener('abort', onAbort);
  }
}

/**
 * Looks one address up, trying up to five times. The time-out runs from the
 * moment the attempt holds a slot, so queueing behind other lookups never
 * counts against it; the slot is given back before any back-off wait.
 */
export async function lookupAddress(address: string, signal?: AbortSignal): Promise<AddressStats> {
  let lastError: Error | null = null;
  for (let a = 0; a < ATTEMPTS; a++) {
    const release = await requestLimiter.acquire(signal);
    try {
      const roots = esploraRoots();
      const root = roots[a % roots.length];
      if (root === undefined) throw new Error('No block explorer address is configured');
      return await attempt(root, address, signal);
    } catch (e) {
      if (signal?.aborted) throw abortReason(signal);
      lastError = e as Error;
    } finally {
      release();
    }
    if (a < ATTEMPTS - 1) await sleep(LOOKUP_TIMING.backoffBaseMs * 2 ** a, signal);
  }
  throw lastError ?? new Error(`Failed to fetch address ${address}`);
}
