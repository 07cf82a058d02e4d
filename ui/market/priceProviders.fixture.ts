// A stand-in for the four price providers in unit tests: each host answers its
// recorded body unless the test says otherwise, and every request is kept.
import { afterEach, beforeEach } from 'vitest';
import recorded from '../../testkit/prices/recorded.json';
import { setFetchTransport, type CoreFetchOptions, type CoreResponse } from './fetch';
import { resetPriceSources } from './price';
import { resetBtcPrice } from './spot';

export type Provider = keyof typeof recorded;
export type Answer = { status?: number; body?: unknown; garbage?: boolean };

const BASES = {
  coingeckoBase: 'https://cg.test',
  blockchainTickerBase: 'https://bc.test',
  mempoolPriceBase: 'https://mp.test',
  coinbaseBase: 'https://cb.test',
};
export const HOST: Record<string, Provider> = {
  'cg.test': 'coingecko',
  'bc.test': 'blockchain',
  'mp.test': 'mempool',
  'cb.test': 'coinbase',
};

export function respond(a: Answer | undefined, provider: Provider): CoreResponse {
  const status = a?.status ?? 200;
  const text = a?.garbage ? '<html>oops</html>' : JSON.stringify(a && 'body' in a ? a.body : recorded[provider]);
  return { status, ok: status >= 200 && status < 300, json: async () => JSON.parse(text), text: async () => text };
}

export const fail = (status = 503): Answer => ({ status });

export interface PriceNet {
  /** What each provider answers instead of its recorded body. */
  answers: Partial<Record<Provider, Answer>>;
  requests: { url: string; init: CoreFetchOptions }[];
}

/** Puts the stand-in in place around every test of the calling file. */
export function recordedPriceProviders(): PriceNet {
  const net: PriceNet = { answers: {}, requests: [] };
  beforeEach(() => {
    net.answers = {};
    net.requests = [];
    resetBtcPrice();
    resetPriceSources();
    window.__VANTREL_CONFIG__ = BASES;
    setFetchTransport(async (url, init) => {
      net.requests.push({ url, init });
      const provider = HOST[new URL(url).host];
      if (provider === undefined) throw new Error(`no price provider stands in for ${url}`);
      return respond(net.answers[provider], provider);
    });
  });
  afterEach(() => {
    setFetchTransport(null);
    delete window.__VANTREL_CONFIG__;
    resetBtcPrice();
    resetPriceSources();
  });
  return net;
}
