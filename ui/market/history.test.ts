import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setNow } from '../data/clock';
import { setFetchTransport, type CoreFetchOptions, type CoreResponse } from './fetch';
import {
  closeOnDay,
  dailyBuckets,
  dayPriceText,
  fetchHistory,
  freshHistory,
  HISTORY_STORE_KEY,
  historyStoreText,
  historyWindow,
  JOIN_CUT_MS,
  lastGoodHistory,
  loadHistory,
  priceAtDate,
  readChartsHistory,
  readMempoolHistory,
  resetHistoryCache,
  type PricePoint,
} from './history';
import { resetBtcPrice, setBtcPrice } from './spot';

const DAY = 86_400_000;
const NOW = Date.UTC(2026, 5, 15, 12);

type Answer = { status: number; body?: unknown } | Error;
function serve(mempool: () => Answer, charts: () => Answer) {
  const calls: Array<{ url: string; init: CoreFetchOptions }> = [];
  setFetchTransport(async (url, init) => {
    calls.push({ url, init });
    const a = url.includes('/api/v1/historical-price') ? mempool() : charts();
    if (a instanceof Error) throw a;
    const res: CoreResponse = {
      status: a.status,
      ok: a.status >= 200 && a.status < 300,
      json: async () => a.body,
      text: async () => JSON.stringify(a.body),
    };
    return res;
  });
  return calls;
}
const mempoolBody = (pts: Array<[number, number]>) => ({
  prices: pts.map(([t, usd]) => ({ time: t / 1000, USD: usd })),
});
const chartsBody = (pts: Array<[number, number]>) => ({ values: pts.map(([t, y]) => ({ x: t / 1000, y })) });

beforeEach(() => {
  setNow(NOW);
  resetHistoryCache();
});
afterEach(() => {
  setFetchTransport(null);
  setNow(null);
  resetBtcPrice();
});

describe('reading a source', () => {
  it('drops entries with zero, missing or non-numeric values and sorts by time', () => {
    const body = {
      prices: [
        { time: 300, USD: 3 },
        { time: 0, USD: 5 },
        { time: 100, USD: 0 },
        { time: 'abc', USD: 1 },
        { time: '200', USD: '2.5' },
        null,
        { USD: 9 },
      ],
    };
    expect(readMempoolHistory(body)).toEqual([
      { t: 200_000, usd: 2.5 },
      { t: 300_000, usd: 3 },
    ]);
  });

  it.each([
    ['mempool', () => readMempoolHistory({ prices: [{ time: 0, USD: 1 }] }), 'mempool history empty'],
    ['mempool without list', () => readMempoolHistory({}), 'mempool history empty'],
    ['charts', () => readChartsHistory({ values: [] }), 'blockchain charts empty'],
  ])('%s with no usable entry fails', (_n, read, msg) => {
    expect(read).toThrow(msg);
  });
});

describe('fetchHistory', () => {
  const old = NOW - 40 * DAY;
  const recent = NOW - 5 * DAY;
  const nearCut = NOW - JOIN_CUT_MS;

  it('joins at the 32-day cut: long history before it, the recent source from it on', async () => {
    const calls = serve(
      () => ({
        status: 200,
        body: mempoolBody([
          [old, 1],
          [nearCut, 2],
          [recent, 3],
        ]),
      }),
      () => ({
        status: 200,
        body: chartsBody([
          [old, 10],
          [nearCut - 1, 11],
          [nearCut, 12],
          [recent, 13],
        ]),
      }),
    );
    const series = await fetchHistory();
    expect(series).toEqual([
      { t: old, usd: 10 },
      { t: nearCut - 1, usd: 11 },
      { t: nearCut, usd: 2 },
      { t: recent, usd: 3 },
    ]);
    expect(calls.map((c) => c.init.revalidate)).toEqual([3600, 3600]);
    expect(calls.map((c) => c.url).sort()).toEqual([
      'https://api.blockchain.info/charts/market-price?timespan=all&format=json&sampled=false',
      'https://mempool.space/api/v1/historical-price?currency=USD',
    ]);
  });

  it.each([
    [
      'only mempool answers',
      () => ({
        status: 200,
        body: mempoolBody([
          [old, 1],
          [recent, 2],
        ]),
      }),
      () => ({ status: 503 }),
      [1, 2],
    ],
    [
      'only charts answers',
      () => new Error('offline'),
      () => ({
        status: 200,
        body: chartsBody([
          [old, 7],
          [recent, 8],
        ]),
      }),
      [7, 8],
    ],
  ] as const)('%s: that series unchanged', async (_n, m, c, prices) => {
    serve(m as () => Answer, c as () => Answer);
    expect((await fetchHistory()).map((p) => p.usd)).toEqual(prices);
  });

  it('both failing gives the charts error, or a generic one', async () => {
    serve(
      () => ({ status: 500 }),
      () => ({ status: 502 }),
    );
    await expect(fetchHistory()).rejects.toThrow('blockchain charts 502');
    serve(
      () => ({ status: 500 }),
      () => ({ status: 200, body: { values: [] } }),
    );
    await expect(fetchHistory()).rejects.toThrow('blockchain charts empty');
  });
});

describe('loadHistory cache', () => {
  it('reuses a series for 59 minutes, fetches after 61, and falls back to the old one on failure', async () => {
    let answer: Answer = { status: 200, body: mempoolBody([[NOW - DAY, 100]]) };
    const calls = serve(
      () => answer,
      () => ({ status: 404 }),
    );
    const first = await loadHistory();
    expect(calls).toHaveLength(2);

    setNow(NOW + 59 * 60_000);
    expect(await loadHistory()).toBe(first);
    expect(calls).toHaveLength(2);

    setNow(NOW + 61 * 60_000);
    answer = { status: 500 };
    expect(await loadHistory()).toBe(first);
    expect(calls).toHaveLength(4);
  });

  it('gives null when nothing was ever fetched and the sources fail', async () => {
    serve(
      () => ({ status: 500 }),
      () => ({ status: 500 }),
    );
    expect(await loadHistory()).toBeNull();
  });
});

describe('the last good series across a restart', () => {
  const series = [
    { t: NOW - 2 * DAY, usd: 90 },
    { t: NOW - DAY, usd: 100 },
  ];

  it('keeps a fetched series: fresh for an hour after a restart without a request, then shown while a new one is fetched', async () => {
    const calls = serve(
      () => ({ status: 200, body: mempoolBody(series.map((p) => [p.t, p.usd])) }),
      () => ({ status: 404 }),
    );
    await fetchHistory();
    resetHistoryCache({ keepStored: true });
    setNow(NOW + 59 * 60_000);
    expect(await loadHistory()).toEqual(series);
    expect(calls).toHaveLength(2);

    resetHistoryCache({ keepStored: true });
    setNow(NOW + 61 * 60_000);
    expect(freshHistory()).toBeNull();
    expect(lastGoodHistory()).toEqual(series);
    serve(
      () => ({ status: 500 }),
      () => ({ status: 500 }),
    );
    expect(await loadHistory()).toEqual(series);
  });

  it('is not fresh when it was fetched after the clock now reads (the clock set back)', () => {
    localStorage.setItem(HISTORY_STORE_KEY, historyStoreText(series, NOW + 10 * 60_000));
    expect(freshHistory()).toBeNull();
    expect(lastGoodHistory()).toEqual(series);
  });

  it.each([
    ['not JSON', '{"v":1,'],
    ['another version', JSON.stringify({ v: 2, at: NOW, t: [NOW], usd: [1] })],
    ['lists of different lengths', JSON.stringify({ v: 1, at: NOW, t: [NOW - DAY, NOW], usd: [1] })],
    ['an empty series', JSON.stringify({ v: 1, at: NOW, t: [], usd: [] })],
    ['a price of 0', JSON.stringify({ v: 1, at: NOW, t: [NOW - DAY, NOW], usd: [1, 0] })],
    ['a time as text', JSON.stringify({ v: 1, at: NOW, t: ['1', NOW], usd: [1, 2] })],
    ['times out of order', JSON.stringify({ v: 1, at: NOW, t: [NOW, NOW - DAY], usd: [1, 2] })],
    ['no fetch time', JSON.stringify({ v: 1, t: [NOW], usd: [1] })],
  ])('a stored copy with %s counts as none', (_n, text) => {
    localStorage.setItem(HISTORY_STORE_KEY, text);
    expect(lastGoodHistory()).toBeNull();
  });
});

describe('windows', () => {
  const p = (t: number, usd: number): PricePoint => ({ t, usd });
  // two points on one UTC day, one on the next, one a year and a half back
  const series = [p(NOW - 500 * DAY, 1), p(NOW - 2 * DAY + 1000, 2), p(NOW - 2 * DAY + 2000, 3), p(NOW - DAY / 2, 4)];

  it('daily bucketing keeps the last point of each UTC day', () => {
    expect(dailyBuckets(series).map((x) => x.usd)).toEqual([1, 3, 4]);
  });

  it.each([
    ['ALL', [1, 3, 4]],
    ['1Y', [3, 4]],
    ['30D', [2, 3, 4]],
    ['24H', [4]],
  ] as const)('%s', (range, prices) => {
    expect(historyWindow(series, range, NOW).map((x) => x.usd)).toEqual(prices);
  });

  it('a range with no point inside is empty', () => {
    expect(historyWindow([p(NOW - 3 * DAY, 1)], '24H', NOW)).toEqual([]);
    expect(historyWindow([], 'ALL', NOW)).toEqual([]);
  });
});

describe('priceAtDate', () => {
  // UTC closes; 06-12 and 06-13 are missing (a gap of two days)
  const p = (t: number, usd: number): PricePoint => ({ t, usd });
  const series = [
    p(Date.UTC(2026, 5, 9, 0), 60_000),
    p(Date.UTC(2026, 5, 9, 23), 61_000),
    p(Date.UTC(2026, 5, 10, 23), 62_000),
    p(Date.UTC(2026, 5, 11, 23), 63_000),
    p(Date.UTC(2026, 5, 14, 23), 64_000),
  ];
  const charts = () => ({ status: 200, body: { values: series.map((x) => ({ x: x.t / 1000, y: x.usd })) } });

  beforeEach(() => {
    setNow(new Date(2026, 5, 15, 9, 30));
    setBtcPrice({ usd: 71_000 });
  });

  it.each([
    ['today keeps the spot price', '2026-06-15', { usd: 71_000, basis: 'today' }],
    ['yesterday: its close', '2026-06-14', { usd: 64_000, basis: 'close', day: '2026-06-14' }],
    ['a day with two points: the last one', '2026-06-09', { usd: 61_000, basis: 'close', day: '2026-06-09' }],
    ['a gap of two days: the close before it', '2026-06-13', { usd: 63_000, basis: 'close', day: '2026-06-11' }],
    ['a date before the history: spot as now', '2026-06-01', { usd: 71_000, basis: 'now' }],
    ['not a date: spot as now', '2026-6-8', { usd: 71_000, basis: 'now' }],
  ])('%s', async (_name, date, want) => {
    serve(() => ({ status: 503 }), charts);
    expect(await priceAtDate(date)).toEqual(want);
  });

  it('the close of the nearest earlier day counts up to three days back, not four', () => {
    const pts = [p(Date.UTC(2026, 0, 1, 12), 1)];
    expect(closeOnDay(pts, '2026-01-04')).toEqual({ usd: 1, day: '2026-01-01' });
    expect(closeOnDay(pts, '2026-01-05')).toBeNull();
    expect(closeOnDay(pts, '2025-12-31')).toBeNull();
  });

  it('no history at all: spot as now; no history and no real price yet: nothing', async () => {
    const calls = serve(
      () => new Error('offline'),
      () => ({ status: 500 }),
    );
    expect(await priceAtDate('2026-06-14')).toEqual({ usd: 71_000, basis: 'now' });
    expect(calls).toHaveLength(2);
    resetBtcPrice();
    expect(await priceAtDate('2026-06-14')).toBeNull();
    expect(await priceAtDate('2026-06-15')).toBeNull();
  });

  it('uses the hour-fresh series without a request, and the last good series once it is stale', async () => {
    let up = true;
    const calls = serve(
      () => ({ status: 503 }),
      () => (up ? charts() : { status: 500 }),
    );
    expect((await priceAtDate('2026-06-14'))?.usd).toBe(64_000);
    expect(await priceAtDate('2026-06-10')).toMatchObject({ usd: 62_000 });
    expect(calls).toHaveLength(2);
    up = false;
    setNow(new Date(2026, 5, 15, 10, 31)); // 61 minutes after this block's clock, in any time zone
    expect(await priceAtDate('2026-06-11')).toMatchObject({ usd: 63_000, basis: 'close' });
    expect(calls).toHaveLength(4);
  });

  it('says which price it used', () => {
    expect(dayPriceText({ usd: 1, basis: 'close', day: '2026-03-05' })).toBe('Priced at the close of Mar 5, 2026');
    expect(dayPriceText({ usd: 1, basis: 'now' })).toBe("Priced at today's price");
  });
});

describe('against the local history service', () => {
  it('fetches both sources over HTTP and joins them', async () => {
    const { startHistory } = await import('../../testkit/history/server.mjs');
    const h = await startHistory({
      charts: [
        [NOW - 40 * DAY, 10],
        [NOW - 2 * DAY, 11],
      ],
      mempool: [
        [NOW - 40 * DAY, 20],
        [NOW - 2 * DAY, 21],
      ],
    });
    window.__VANTREL_CONFIG__ = { mempoolHistoryBase: h.url, blockchainChartsBase: h.url };
    try {
      expect((await fetchHistory()).map((x) => x.usd)).toEqual([10, 21]);
      expect(h.counts).toEqual({ mempool: 1, charts: 1 });
      h.set('mempool', { status: 503 });
      resetHistoryCache();
      expect((await loadHistory())?.map((x) => x.usd)).toEqual([10, 11]);
    } finally {
      delete window.__VANTREL_CONFIG__;
      await h.close();
    }
  });
});
