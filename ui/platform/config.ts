// Base addresses of every outside service, with the real public defaults.
// The host (from the JSON file named by VANTREL_CONFIG) or a browser test (init
// script) may set `window.__VANTREL_CONFIG__` before any page script runs; only
// these values change, never the code paths that use them. The same file may
// also hold "releaseBase" and "releasePublicKey": the host's updater reads
// those itself (the page never chooses where releases come from or whose key
// they must carry).

export interface AppConfig {
  /** Price providers, in the order they are tried. */
  coingeckoBase: string;
  blockchainTickerBase: string;
  mempoolPriceBase: string;
  coinbaseBase: string;
  /** Price history sources. */
  blockchainChartsBase: string;
  mempoolHistoryBase: string;
  /** Default Esplora API roots, tried in this order. */
  esploraRoots: string[];
  /** The maker's bank-link service. */
  bankLinkBase: string;
  /** Product web address (help, privacy and terms pages; printed on cards). */
  productBase: string;
  /** Where support messages go. */
  supportEmail: string;
}

export const DEFAULT_CONFIG: Readonly<AppConfig> = Object.freeze({
  coingeckoBase: 'https://api.coingecko.com',
  blockchainTickerBase: 'https://blockchain.info',
  mempoolPriceBase: 'https://mempool.space',
  coinbaseBase: 'https://api.coinbase.com',
  blockchainChartsBase: 'https://api.blockchain.info',
  mempoolHistoryBase: 'https://mempool.space',
  esploraRoots: ['https://mempool.space/api', 'https://blockstream.info/api'],
  bankLinkBase: 'https://vantrelbtc.app',
  productBase: 'https://vantrelbtc.app',
  supportEmail: 'support@vantrelbtc.app',
});

declare global {
  interface Window {
    __VANTREL_CONFIG__?: Partial<AppConfig>;
  }
}

function readOverrides(): Partial<AppConfig> {
  const g = globalThis as { __VANTREL_CONFIG__?: unknown };
  const o = g.__VANTREL_CONFIG__;
  return o && typeof o === 'object' ? (o as Partial<AppConfig>) : {};
}

/** The configuration in force: defaults with any injected overrides on top. */
export function config(): AppConfig {
  return { ...DEFAULT_CONFIG, ...readOverrides() };
}

/** A page of the product web address, e.g. productUrl('/help'). */
export function productUrl(path: string): string {
  return config().productBase.replace(/\/+$/, '') + path;
}

/** The product web address as printed on cards: without scheme and trailing "/" ("vantrelbtc.app"). */
export function productSite(): string {
  return config()
    .productBase.replace(/^[a-z][a-z0-9+.-]*:\/\//i, '')
    .replace(/\/+$/, '');
}
