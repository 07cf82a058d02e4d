import { describe, expect, it, vi } from 'vitest';
import recorded from '../../testkit/prices/recorded.json';
import { setFetchTransport } from './fetch';
import {
  fetchBtcPriceUpstream,
  getBtcChange,
  getBtcPrice,
  getFxRate,
  isBtcPriceReady,
  priceForStoring,
  setBtcPrice,
} from './price';
import { resetBtcPrice } from './spot';
import { fail, recordedPriceProviders, type Answer, type Provider } from './priceProviders.fixture';

const net = recordedPriceProviders();

describe('spot price state', () => {
  it('starts at 64000 and 0.6%, not ready, with fallback rates', () => {
    expect([getBtcPrice(), getBtcChange(), isBtcPriceReady()]).toEqual([64000, 0.6, false]);
    expect(getFxRate('EUR')).toBe(0.87);
    expect(getFxRate('USD')).toBe(1);
  });

  it('ignores wrong values; a zero price may still set the change', () => {
    setBtcPrice({ usd: 0, change24h: -2 });
    expect([getBtcPrice(), getBtcChange(), isBtcPriceReady()]).toEqual([64000, -2, false]);
    setBtcPrice({ usd: -5, prices: { USD: 0, EUR: 5 } });
    expect(getFxRate('EUR')).toBe(0.87);
    setBtcPrice({ usd: 100_000, change24h: 0, prices: { USD: 100_000, EUR: 90_000, GBP: -1 } });
    expect([getBtcPrice(), getBtcChange(), isBtcPriceReady()]).toEqual([100_000, 0, true]);
    expect(getFxRate('EUR')).toBeCloseTo(0.9);
    expect(getFxRate('GBP')).toBe(0.75);
  });

  it('keeps derived rates of codes that a later price map lacks', () => {
    setBtcPrice({ usd: 100_000, prices: { USD: 100_000, EUR: 90_000, JPY: 15_000_000 } });
    setBtcPrice({ usd: 110_000, prices: { USD: 110_000, EUR: 99_000 } });
    expect(getFxRate('EUR')).toBeCloseTo(0.9);
    expect(getFxRate('JPY')).toBeCloseTo(150);
  });
});

describe('fetchBtcPriceUpstream', () => {
  it('asks CoinGecko first with the exact query and the 60-second hint', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1_765_800_000_000);
    const s = await fetchBtcPriceUpstream();
    vi.useRealTimers();
    expect(net.requests).toEqual([
      {
        url: 'https://cg.test/api/v3/simple/price?ids=bitcoin&vs_currencies=usd,cad,aud,eur,gbp,inr,jpy,chf&include_24hr_change=true',
        init: { revalidate: 60 },
      },
    ]);
    expect(s).toEqual({
      usd: 97012,
      change24h: -1.2345678,
      fetchedAt: 1_765_800_000_000,
      prices: {
        USD: 97012,
        CAD: 138757.2,
        AUD: 152265.6,
        EUR: 92380.4,
        GBP: 76705.1,
        INR: 8227050,
        JPY: 14903281,
        CHF: 86709.3,
      },
    });
    setBtcPrice(s);
    expect(getFxRate('EUR')).toBeCloseTo(92380.4 / 97012);
  });

  it('falls back to the Blockchain ticker with the change at 0', async () => {
    net.answers.coingecko = fail(429);
    const s = await fetchBtcPriceUpstream();
    expect(net.requests.map((r) => new URL(r.url).pathname)).toEqual(['/api/v3/simple/price', '/ticker']);
    expect(s.usd).toBe(96950.4);
    expect(s.change24h).toBe(0);
    expect(Object.keys(s.prices)).toHaveLength(8);
    setBtcPrice({ usd: 1, change24h: 5 });
    setBtcPrice(s);
    expect(getBtcChange()).toBe(0);
    expect(getFxRate('JPY')).toBeCloseTo(14890000.2 / 96950.4);
  });

  it.each<[string, Partial<Record<Provider, Answer>>]>([
    ['a failing status', { coingecko: fail(500), blockchain: fail(502) }],
    ['garbage bodies', { coingecko: { garbage: true }, blockchain: { garbage: true } }],
    ['missing objects', { coingecko: { body: { error: 'x' } }, blockchain: { body: [] } }],
    [
      'non-positive or non-numeric prices',
      { coingecko: { body: { bitcoin: { usd: 0, eur: 5 } } }, blockchain: { body: { USD: { last: 'abc' } } } },
    ],
    [
      'boolean prices',
      { coingecko: { body: { bitcoin: { usd: true } } }, blockchain: { body: { USD: { last: null } } } },
    ],
  ])('moves on past %s to the mempool prices', async (_name, a) => {
    net.answers = a;
    const s = await fetchBtcPriceUpstream();
    expect(s.usd).toBe(97050);
    expect(s.prices.INR).toBeUndefined();
  });

  it('takes a Coinbase amount given as text; without a full map only USD is known', async () => {
    net.answers = { coingecko: fail(), blockchain: fail(), mempool: fail() };
    const s = await fetchBtcPriceUpstream();
    expect(s).toMatchObject({ usd: 97011.23, change24h: 0, prices: { USD: 97011.23 } });
    expect(Object.keys(s.prices)).toEqual(['USD']);
    setBtcPrice({ usd: 90_000, prices: { USD: 90_000, EUR: 81_000 } });
    setBtcPrice(s);
    expect(getFxRate('EUR')).toBeCloseTo(0.9);
    expect(getFxRate('GBP')).toBe(0.75);
  });

  it('fills the gaps of a smaller answer from the last full one, at the new price level', async () => {
    await fetchBtcPriceUpstream();
    net.answers = { coingecko: fail(), blockchain: fail(), mempool: fail() };
    const s = await fetchBtcPriceUpstream();
    const full = recorded.coingecko.bitcoin;
    expect(Object.keys(s.prices)).toHaveLength(8);
    expect(s.prices.USD).toBe(97011.23);
    expect(s.prices.EUR).toBeCloseTo((97011.23 * full.eur) / full.usd);
    expect(s.prices.JPY).toBeCloseTo((97011.23 * full.jpy) / full.usd);

    net.answers = { coingecko: fail(), blockchain: fail() };
    const m = await fetchBtcPriceUpstream();
    expect(m.prices.EUR).toBe(92400);
    expect(m.prices.INR).toBeCloseTo((97050 * full.inr) / full.usd);
  });

  it('fails with the last provider error when all four fail', async () => {
    net.answers = { coingecko: fail(), blockchain: fail(), mempool: { garbage: true }, coinbase: fail(404) };
    await expect(fetchBtcPriceUpstream()).rejects.toThrow('coinbase 404');
    net.answers.coinbase = { body: { data: { amount: '0' } } };
    await expect(fetchBtcPriceUpstream()).rejects.toThrow('coinbase missing usd');
    setFetchTransport(async () => {
      throw new TypeError('network down');
    });
    await expect(fetchBtcPriceUpstream()).rejects.toThrow('network down');
    expect(getBtcPrice()).toBe(64000);
  });
});

describe('priceForStoring', () => {
  it('never net.answers the placeholder: the price once ready, a fetched one, or none', async () => {
    // before any price: asks the providers once for all callers, and net.answers what came
    const [a, b] = await Promise.all([priceForStoring(), priceForStoring()]);
    expect([a, b]).toEqual([recorded.coingecko.bitcoin.usd, recorded.coingecko.bitcoin.usd]);
    expect(net.requests).toHaveLength(1);
    // ready: at once, without asking
    setBtcPrice({ usd: 70_000 });
    expect(await priceForStoring()).toBe(70_000);
    expect(net.requests).toHaveLength(1);

    // every provider fails: none, without waiting out the bound
    resetBtcPrice();
    net.answers = { coingecko: fail(), blockchain: fail(), mempool: fail(), coinbase: fail() };
    const started = Date.now();
    expect(await priceForStoring(60_000)).toBeNull();
    expect(Date.now() - started).toBeLessThan(5000);
    expect(getBtcPrice()).toBe(64_000);
  });

  it('gives up after the bound when the providers do not answer', async () => {
    vi.useFakeTimers();
    try {
      setFetchTransport(() => new Promise(() => {}));
      const p = priceForStoring(3000);
      await vi.advanceTimersByTimeAsync(3000);
      expect(await p).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('against the local price providers', () => {
  it('reads each provider over HTTP in its own format and falls back in order', async () => {
    const { startPrices, fullPrices } = await import('../../testkit/prices/server.mjs');
    const srv = await startPrices({ prices: fullPrices(100_000), change24h: 1.5 });
    setFetchTransport(null);
    window.__VANTREL_CONFIG__ = srv.config;
    try {
      expect(await fetchBtcPriceUpstream()).toMatchObject({
        usd: 100_000,
        change24h: 1.5,
        prices: fullPrices(100_000),
      });
      srv.set('coingecko', { status: 503 });
      srv.set('blockchain', { garbage: true });
      srv.set('mempool', { prices: { USD: 110_000, EUR: 95_700 } });
      const s = await fetchBtcPriceUpstream();
      expect(s.usd).toBe(110_000);
      expect(s.prices.EUR).toBe(95_700);
      expect(s.prices.INR).toBeCloseTo(110_000 * 95);
      srv.set('mempool', { status: 500 });
      expect((await fetchBtcPriceUpstream()).prices.USD).toBe(100_000);
      expect(srv.counts).toEqual({ coingecko: 3, blockchain: 2, mempool: 2, coinbase: 1 });
    } finally {
      await srv.close();
    }
  });
});
