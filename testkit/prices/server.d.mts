export type Provider = 'coingecko' | 'blockchain' | 'mempool' | 'coinbase';
export type Prices = Record<string, number>;
export const PROVIDERS: Provider[];
export const CODES: string[];
export function fullPrices(usd: number): Prices;
export function bodyFor(provider: Provider, prices: Prices, change24h?: number): unknown;
export interface PriceServer {
  port: number;
  url: string;
  counts: Record<Provider, number>;
  /** Every answered request in order, with its Origin header (null when absent). */
  requests: { provider: Provider; origin: string | null }[];
  config: { coingeckoBase: string; blockchainTickerBase: string; mempoolPriceBase: string; coinbaseBase: string };
  set(
    provider: Provider | '*',
    o: { prices?: Prices; change24h?: number; status?: number; garbage?: boolean; body?: unknown },
  ): void;
  close(): Promise<void>;
}
export function startPrices(o?: { prices?: Prices; change24h?: number; port?: number }): Promise<PriceServer>;
