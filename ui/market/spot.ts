// The spot price state: the current BTC price in US dollars, its 24-hour change
// and the exchange rates derived from per-currency prices. In memory only;
// every start begins from these defaults.
import { CURRENCY_CODES, FALLBACK_FX, isCurrencyCode, type CurrencyCode } from './currencies';

export type PriceMap = Partial<Record<CurrencyCode, number>>;

export interface PriceSnapshot {
  /** US dollars per BTC. */
  usd: number;
  /** 24-hour change in percent. */
  change24h: number;
  /** Milliseconds since the epoch when the answer was read. */
  fetchedAt: number;
  prices: PriceMap;
}

export const INITIAL_BTC_PRICE = 64000;
export const INITIAL_BTC_CHANGE = 0.6;

let price = INITIAL_BTC_PRICE;
let change = INITIAL_BTC_CHANGE;
let ready = false;
let latestPrices: PriceMap = {};
let derivedRates: PriceMap = {};
let version = 0;
const listeners = new Set<() => void>();

function isPositive(v: unknown): v is number {
  return typeof v === 'number' && v > 0;
}

export function getBtcPrice(): number {
  return price;
}

export function getBtcChange(): number {
  return change;
}

export function isBtcPriceReady(): boolean {
  return ready;
}

/** Stores what a snapshot carries; wrong values (zero, negative, not numbers) are ignored. */
export function setBtcPrice(s: Partial<PriceSnapshot>): void {
  if (isPositive(s.usd)) {
    price = s.usd;
    ready = true;
  }
  if (typeof s.change24h === 'number' && !Number.isNaN(s.change24h)) change = s.change24h;
  const p = s.prices;
  if (p && isPositive(p.USD)) {
    // wrong entries (zero, negative, not numbers) are never stored, so no rate is derived from them
    const kept: PriceMap = {};
    const rates = { ...derivedRates };
    for (const code of CURRENCY_CODES) {
      const v = p[code];
      if (isPositive(v)) {
        kept[code] = v;
        rates[code] = v / p.USD;
      }
    }
    latestPrices = kept;
    derivedRates = rates;
  }
  version++;
  for (const l of [...listeners]) l();
}

/** Currency units per US dollar. */
export function getFxRate(code: string): number {
  if (code === 'USD') return 1;
  if (!isCurrencyCode(code)) return 1;
  const v = latestPrices[code];
  const usd = latestPrices.USD;
  if (v !== undefined && usd !== undefined) return v / usd;
  const d = derivedRates[code];
  if (d !== undefined) return d;
  return FALLBACK_FX[code];
}

/** Listens for stored prices (for screens that show the price). */
export function subscribeBtcPrice(l: () => void): () => void {
  listeners.add(l);
  return () => {
    listeners.delete(l);
  };
}

/** Changes each time a snapshot is stored; a snapshot key for useSyncExternalStore. */
export function btcPriceVersion(): number {
  return version;
}

/** Back to the start-up state (tests only). */
export function resetBtcPrice(): void {
  price = INITIAL_BTC_PRICE;
  change = INITIAL_BTC_CHANGE;
  ready = false;
  latestPrices = {};
  derivedRates = {};
  version++;
}
