// The live bitcoin price: four public providers asked in a fixed order until
// one answers, gaps in a smaller answer filled from the last full one, and a
// 60-second refresh period for screens that show or use the price.
import { config } from '../platform/config';
import { nowMs } from '../data/clock';
import { CURRENCY_CODES, type CurrencyCode } from './currencies';
import { coreFetch } from './fetch';
import {
  getBtcPrice,
  isBtcPriceReady,
  setBtcPrice,
  subscribeBtcPrice,
  type PriceMap,
  type PriceSnapshot,
} from './spot';

export {
  getBtcPrice,
  getBtcChange,
  isBtcPriceReady,
  setBtcPrice,
  getFxRate,
  subscribeBtcPrice,
  INITIAL_BTC_PRICE,
  INITIAL_BTC_CHANGE,
} from './spot';
export type { PriceMap, PriceSnapshot } from './spot';
export { SATS_PER_BTC } from './currencies';

export const PRICE_REFRESH_MS = 60_000;
const REVALIDATE_S = 60;

/** A candidate price as a number: numbers and numeric text only; anything else is NaN. */
function toNumber(v: unknown): number {
  if (typeof v === 'number') return v;
  if (typeof v === 'string' && v.trim() !== '') return Number(v);
  return NaN;
}

function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

interface PriceProvider {
  name: string;
  url(): string;
  /** The candidate price per code and the 24-hour change read from the body. */
  read(body: unknown): { values: Partial<Record<CurrencyCode, unknown>>; change24h: number };
}

function perCode(pick: (code: CurrencyCode) => unknown): Partial<Record<CurrencyCode, unknown>> {
  const out: Partial<Record<CurrencyCode, unknown>> = {};
  for (const code of CURRENCY_CODES) out[code] = pick(code);
  return out;
}

export const PRICE_PROVIDERS: readonly PriceProvider[] = [
  {
    name: 'coingecko',
    url: () =>
      `${config().coingeckoBase}/api/v3/simple/price?ids=bitcoin&vs_currencies=` +
      `${CURRENCY_CODES.map((c) => c.toLowerCase()).join(',')}&include_24hr_change=true`,
    read(body) {
      const b = isObject(body) && isObject(body.bitcoin) ? body.bitcoin : {};
      const change = toNumber(b.usd_24h_change);
      return {
        values: perCode((c) => b[c.toLowerCase()]),
        change24h: Number.isFinite(change) ? change : 0,
      };
    },
  },
  {
    name: 'blockchain',
    url: () => `${config().blockchainTickerBase}/ticker`,
    read(body) {
      const b = isObject(body) ? body : {};
      return {
        values: perCode((c) => {
          const o = b[c];
          return isObject(o) ? o.last : undefined;
        }),
        change24h: 0,
      };
    },
  },
  {
    name: 'mempool',
    url: () => `${config().mempoolPriceBase}/api/v1/prices`,
    read(body) {
      const b = isObject(body) ? body : {};
      return { values: perCode((c) => b[c]), change24h: 0 };
    },
  },
  {
    name: 'coinbase',
    url: () => `${config().coinbaseBase}/v2/prices/BTC-USD/spot`,
    read(body) {
      const d = isObject(body) && isObject(body.data) ? body.data : {};
      return { values: { USD: d.amount }, change24h: 0 };
    },
  },
];

/** Asks one provider; fails with a message naming it. */
export async function readProvider(p: PriceProvider): Promise<PriceSnapshot> {
  const res = await coreFetch(p.url(), { revalidate: REVALIDATE_S });
  if (!res.ok) throw new Error(`${p.name} ${res.status}`);
  let body: unknown;
  try {
    body = await res.json();
  } catch {
    throw new Error(`${p.name} invalid json`);
  }
  const { values, change24h } = p.read(body);
  const prices: PriceMap = {};
  for (const code of CURRENCY_CODES) {
    const n = toNumber(values[code]);
    if (n > 0) prices[code] = n;
  }
  const usd = prices.USD;
  if (usd === undefined) throw new Error(`${p.name} missing usd`);
  return { usd, change24h, fetchedAt: nowMs(), prices };
}

let lastFull: PriceMap | null = null;
// the one round of provider requests that callers waiting for a first price share
let asking: Promise<void> | null = null;

/** The first good answer in provider order, its missing currencies filled from the last full answer. */
export async function fetchBtcPriceUpstream(): Promise<PriceSnapshot> {
  let lastError: unknown = null;
  for (const p of PRICE_PROVIDERS) {
    let s: PriceSnapshot;
    try {
      s = await readProvider(p);
    } catch (e) {
      lastError = e;
      continue;
    }
    if (!(s.usd > 0)) continue;
    if (s.prices.USD !== undefined && Object.keys(s.prices).length >= CURRENCY_CODES.length) {
      lastFull = { ...s.prices };
    }
    const full = lastFull;
    if (full?.USD) {
      const prices = { ...s.prices };
      for (const code of CURRENCY_CODES) {
        const f = full[code];
        if (prices[code] === undefined && f !== undefined) prices[code] = (s.usd * f) / full.USD;
      }
      s = { ...s, prices };
    }
    return s;
  }
  throw lastError ?? new Error('all btc price sources failed');
}

/** Forgets the last full price map and any round still asking (tests only). */
export function resetPriceSources(): void {
  lastFull = null;
  asking = null;
}

/** How long storing a record waits for the first price before storing none. */
export const PRICE_WAIT_MS = 8000;

/**
 * The live price to store with a record: at once when a real one has arrived;
 * before that, the providers are asked (one request round shared by all
 * callers) and the answer awaited for up to `waitMs`. Null when no price came:
 * the start-up placeholder is never stored as if it were a price.
 */
export function priceForStoring(waitMs = PRICE_WAIT_MS): Promise<number | null> {
  if (isBtcPriceReady()) return Promise.resolve(getBtcPrice());
  return new Promise((resolve) => {
    let settled = false;
    const done = () => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      off();
      resolve(isBtcPriceReady() ? getBtcPrice() : null);
    };
    const off = subscribeBtcPrice(() => {
      if (isBtcPriceReady()) done();
    });
    const timer = setTimeout(done, waitMs);
    asking ??= fetchBtcPriceUpstream()
      .then(setBtcPrice, () => {})
      .finally(() => {
        asking = null;
      });
    // every provider failed: no price is coming from this round
    asking.then(done);
  });
}
