// The bitcoin screen in a real browser, against the local fake price and
// price-history services: dots, tooltips, keyboard, timeframes, the buys list.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { emptyData } from '../data/schema';
import { CHART_WIDTH_KEY } from '../features/bitcoin/chartWidth';
import { CHART_LINE_KEY } from '../features/bitcoin/keptLine';
import { HISTORY_STORE_KEY, historyStoreText } from '../market/history';
import { ledgerStoreText } from '../../testkit/ledger/ledger.mjs';
import { dailySeries, startHistory, type HistoryServer } from '../../testkit/history/server.mjs';
import { fullPrices, startPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { seededStore, startHarness, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = Date.UTC(2026, 11, 15, 15);
const DAY = 86_400_000;

interface Seed {
  date: string;
  amountUsd: number;
  btcPriceUsd: number | null;
  merchant?: string;
  category?: string;
}

function store(txns: Seed[]): Record<string, string> {
  const data = emptyData('2026-01-01T10:00:00.000Z');
  data.settings.onboardingCompleted = true;
  data.settings.displayName = 'Ada';
  data.transactions = txns.map((t, i) => ({
    id: `buy-${String(i).padStart(3, '0')}`,
    merchant: t.merchant ?? `Exchange ${i}`,
    category: t.category ?? 'bitcoin',
    icon: 'bitcoin',
    note: null,
    source: 'manual',
    date: t.date,
    amountUsd: t.amountUsd,
    btcPriceUsd: t.btcPriceUsd,
    createdAt: `2026-01-01T10:00:00.${String(i).padStart(3, '0')}Z`,
    updatedAt: '2026-01-01T10:00:00.000Z',
  }));
  return seededStore(data);
}

const day = (daysAgo: number) => new Date(NOW - daysAgo * DAY).toISOString().slice(0, 10);

// fourteen priced buys over the last 400 days, two of them within 30 days, and one without a price
const BUYS: Seed[] = [
  ...Array.from({ length: 14 }, (_, i) => ({
    date: day(390 - i * 28),
    amountUsd: 50 + i * 25,
    btcPriceUsd: 30_000 + i * 2_500,
  })),
  { date: day(10), amountUsd: 40, btcPriceUsd: null },
];

/** The date of one of BUYS. */
function buyDay(i: number): string {
  const b = BUYS[i];
  if (!b) throw new Error(`BUYS has no buy ${i}`);
  return b.date;
}

const SERIES = dailySeries(900, NOW - 3_600_000, 25_000);

let h: Harness;
let prices: PriceServer;
let history: HistoryServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000), change24h: 1.25 });
  history = await startHistory({ charts: SERIES, mempool: SERIES.slice(-40) });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
  await history?.close();
});

const config = () => ({ ...prices.config, blockchainChartsBase: history.url, mempoolHistoryBase: history.url });
const open = (seed: Seed[], viewport?: { width: number; height: number }) =>
  h.open('/bitcoin', { localStorage: store(seed), config: config(), now: NOW, viewport });

const chart = (page: Page) => page.getByRole('group', { name: 'Bitcoin price chart with your purchases marked' });
/** How many buy dots the chart draws. */
const dotCount = async (page: Page) =>
  Number((await chart(page).locator('[data-dots]').getAttribute('data-dots')) ?? 0);
/** The keyboard's button on the current dot. */
const dotButton = (page: Page) => chart(page).getByRole('button');
const tooltip = (page: Page) => page.getByRole('tooltip');
const buyRows = (page: Page) => page.getByRole('region', { name: 'Your buys' }).getByRole('listitem');

/** Waits for the chart with its `n` dots. */
async function dotsDrawn(page: Page, n: number) {
  await chart(page).waitFor({ timeout: 30_000 });
  await expect.poll(() => dotCount(page), { timeout: 10_000 }).toBe(n);
}

/** Moves the pointer to (x, y) of the chart. */
async function hover(page: Page, x: number, y: number) {
  const box = (await chart(page).boundingBox())!;
  await page.mouse.move(box.x + x, box.y + y);
}

async function clickAt(page: Page, x: number, y: number) {
  await chart(page).scrollIntoViewIfNeeded();
  const box = (await chart(page).boundingBox())!;
  await page.mouse.click(box.x + x, box.y + y);
}

describe('bitcoin screen', () => {
  it('draws every priced buy as a dot with its tooltip, and the line with the stack then', async () => {
    const { page } = await open(BUYS);
    await dotsDrawn(page, 14);
    await page.getByText('Showing all').waitFor();
    expect(await page.locator('p', { hasText: 'Showing all' }).textContent()).toBe(
      'Showing all 14 buys · dot size = amount invested',
    );
    await page
      .getByText("1 buy has no recorded price for their date, so it isn't on the chart or in the list below.", {
        exact: false,
      })
      .waitFor();
    await page.getByText('▲ 1.3% today').waitFor();
    await page.getByText('since July 2010').waitFor();

    // the first buy: 50 dollars at 30,000
    // the keyboard's button stands on the oldest dot until it is moved
    expect(await dotButton(page).getAttribute('aria-label')).toBe(`Buy on ${medium(buyDay(0))}: $50 at $30,000`);
    const box = (await dotButton(page).boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    const tip = tooltip(page);
    await tip.getByText(`${medium(buyDay(0)).toUpperCase()} — YOUR BUY`).waitFor();
    expect(await tip.innerText()).toContain('+0.00166667 BTC');
    expect(await tip.innerText()).toMatch(/Stack after\s+166,667 sats/);
    await page.screenshot({ path: `${SHOTS}bitcoin-dot-tooltip.png` });

    // the line near the right end: the whole stack, worth it at that price
    const l = (await chart(page).boundingBox())!;
    await hover(page, l.width - 80, 150);
    await tip.getByText('Your stack').waitFor();
    expect(await tip.innerText()).toMatch(/Price\s+\$[\d,]+/);
    expect(await tip.innerText()).toMatch(/Worth then\s+\$[\d,]+/);
    await page.screenshot({ path: `${SHOTS}bitcoin-line-tooltip.png` });

    // outside the plot's horizontal extent: hidden
    await hover(page, l.width - 20, 150);
    await tip.waitFor({ state: 'detached' });
  });

  it('reaches the dots with the keyboard and selects one from the chart and the list', async () => {
    const { page } = await open(BUYS);
    await dotsDrawn(page, 14);
    // the keyboard's button stands on the oldest dot until it is moved
    const dotBox = (await dotButton(page).boundingBox())!;
    const chartBox = (await chart(page).boundingBox())!;
    const oldestDot = { x: dotBox.x - chartBox.x + dotBox.width / 2, y: dotBox.y - chartBox.y + dotBox.height / 2 };
    await page.getByRole('button', { name: 'All', exact: true }).focus();
    await page.keyboard.press('Tab');
    const focused = await page.evaluate(() => document.activeElement?.getAttribute('aria-label'));
    expect(focused).toBe(`Buy on ${medium(buyDay(0))}: $50 at $30,000`);
    await tooltip(page)
      .getByText(`${medium(buyDay(0)).toUpperCase()} — YOUR BUY`)
      .waitFor();
    await page.keyboard.press('End');
    await tooltip(page)
      .getByText(`${medium(buyDay(13)).toUpperCase()} — YOUR BUY`)
      .waitFor();
    await page.keyboard.press('ArrowLeft');
    await tooltip(page)
      .getByText(`${medium(buyDay(12)).toUpperCase()} — YOUR BUY`)
      .waitFor();
    const label12 = `Buy on ${medium(buyDay(12))}: $350 at $60,000`;
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe(label12);
    await page.locator('[aria-live="polite"]', { hasText: label12 }).waitFor({ state: 'attached' });
    await page.screenshot({ path: `${SHOTS}bitcoin-keyboard-focus.png` });
    // Enter selects: the dot is pressed and the list marks the same buy
    await page.keyboard.press('Enter');
    await expect.poll(() => dotButton(page).getAttribute('aria-pressed')).toBe('true');
    const row = buyRows(page).filter({ hasText: 'Exchange 12' }).getByRole('button');
    expect(await row.getAttribute('aria-pressed')).toBe('true');
    await page.keyboard.press('Tab');
    await tooltip(page).waitFor({ state: 'detached' });

    // the oldest buy is the last row: selecting it on the chart grows the list to reach it
    await clickAt(page, oldestDot.x, oldestDot.y);
    const oldest = buyRows(page).filter({ hasText: 'Exchange 0' }).getByRole('button');
    expect(await oldest.getAttribute('aria-pressed')).toBe('true');
    await page.getByText('14 BUYS', { exact: true }).waitFor();
    await clickAt(page, oldestDot.x, oldestDot.y);
    await oldest.waitFor({ state: 'detached' });
    await page.getByText('6 OF 14 BUYS').waitFor();
  });

  it('switches timeframes and pages the buys list', async () => {
    const { page } = await open(BUYS);
    await dotsDrawn(page, 14);
    await page.getByRole('button', { name: '30D' }).click();
    await page.getByText('past 30 days').waitFor();
    await expect.poll(() => dotCount(page)).toBe(1);
    expect(await page.locator('p', { hasText: 'Showing' }).textContent()).toBe(
      'Showing 1 of 14 buys — switch to All to see every buy',
    );
    await page.getByRole('button', { name: '24H' }).click();
    await page.getByText('past 24 hours').waitFor();
    await expect.poll(() => dotCount(page)).toBe(0);
    // the 24-hour axis is written in times of day
    await expect
      .poll(() => chart(page).locator('text').allTextContents())
      .toEqual(expect.arrayContaining([expect.stringMatching(/^\d{1,2}:\d{2}\s[AP]M$/)]));
    await page.getByRole('button', { name: '1Y' }).click();
    await page.getByText('past year').waitFor();

    const rows = buyRows(page);
    await expect.poll(() => rows.count()).toBe(6);
    await page.getByRole('button', { name: 'Show 6 more · 8 left' }).click();
    await expect.poll(() => rows.count()).toBe(12);
    await page.getByRole('button', { name: 'Show 2 more · 2 left' }).click();
    await expect.poll(() => rows.count()).toBe(14);
    await rows.first().getByRole('button').click();
    await page.getByRole('button', { name: 'Show less' }).click();
    await expect.poll(() => rows.count()).toBe(6);
    expect(await page.locator('[aria-pressed="true"]', { hasText: 'Exchange' }).count()).toBe(0);
    await page.getByText("Stacked via Vantrel — from transactions you've logged in the Bitcoin category.").waitFor();
  });

  it('without buys shows the empty card, whose button opens the new-transaction form', async () => {
    const { page } = await open([{ date: day(3), amountUsd: 12, btcPriceUsd: 50_000, category: 'necessary' }]);
    await page.getByText('No Bitcoin buys yet').waitFor();
    await chart(page).waitFor({ timeout: 30_000 });
    await page.getByRole('button', { name: 'Log your first Bitcoin buy' }).click();
    await page.getByRole('dialog', { name: 'New transaction' }).waitFor();
  });

  it('keeps "Loading price history…" while no history source answers', async () => {
    history.set('charts', { status: 503 });
    history.set('mempool', { status: 503 });
    try {
      const { page } = await open(BUYS);
      await page.getByText('Loading price history…').waitFor();
      await page.getByText('AVG BUY PRICE').waitFor();
      await page.getByText('6 OF 14 BUYS').waitFor();
    } finally {
      history.set('charts', { status: 200 });
      history.set('mempool', { status: 200 });
    }
  });

  it.each([
    { name: 'a width kept at this window width that the card no longer has', kept: '1280:500' },
    { name: 'a width kept at another window width', kept: '1000:954' },
    { name: 'nothing kept', kept: null },
  ])("lays the chart out at its card's width, whatever an earlier start kept: $name", async ({ kept }) => {
    const { page } = await h.open('/bitcoin', {
      localStorage: { ...store(BUYS), ...(kept ? { [CHART_WIDTH_KEY]: kept } : {}) },
      config: config(),
      now: NOW,
    });
    await dotsDrawn(page, 14);
    const sizes = () =>
      chart(page).evaluate((svg) => [Number(svg.getAttribute('width')), svg.closest('section')!.clientWidth - 20]);
    await expect.poll(() => sizes().then(([w, want]) => w === want)).toBe(true);
    // kept for the next start at this window width
    const [width] = await sizes();
    expect(await page.evaluate((key) => localStorage.getItem(key), CHART_WIDTH_KEY)).toBe(`1280:${width}`);
  });

  it.each([
    { name: 'a series from three days ago, while both sources fail', ageMs: 3 * DAY, status: 503, refreshed: false },
    { name: 'a series from three days ago, then the fetched one', ageMs: 3 * DAY, status: 200, refreshed: true },
    {
      name: 'a series under an hour old, without asking the sources',
      ageMs: 30 * 60_000,
      status: 200,
      refreshed: false,
    },
  ])('draws the last good series kept from an earlier start at once: $name', async ({ ageMs, status, refreshed }) => {
    const kept = dailySeries(900, NOW - ageMs, 25_000).map(([t, usd]) => ({ t, usd }));
    history.set('charts', { status });
    history.set('mempool', { status });
    const asked = history.counts.charts;
    try {
      const { page } = await h.open('/bitcoin', {
        localStorage: { ...store(BUYS), [HISTORY_STORE_KEY]: historyStoreText(kept, NOW - ageMs) },
        config: config(),
        now: NOW,
      });
      await dotsDrawn(page, 14);
      expect(await page.getByText('Loading price history…').count()).toBe(0);
      // the live price has been asked for after the history, so a history request would have been made by now
      await page.getByText('▲ 1.3% today').waitFor();
      expect(history.counts.charts > asked).toBe(ageMs >= 3_600_000);
      const keptAt = () =>
        page.evaluate((k) => JSON.parse(localStorage.getItem(k) ?? '{}').at as number, HISTORY_STORE_KEY);
      // the page's clock starts at NOW and runs on
      if (refreshed) await expect.poll(keptAt).toBeGreaterThanOrEqual(NOW);
      else expect(await keptAt()).toBe(NOW - ageMs);
    } finally {
      history.set('charts', { status: 200 });
      history.set('mempool', { status: 200 });
    }
  });

  it('says so when the history has no price in a short range', async () => {
    const old = dailySeries(400, NOW - 3 * DAY, 25_000);
    history.set('charts', { points: old });
    history.set('mempool', { status: 503 });
    try {
      const { page } = await open(BUYS);
      await chart(page).waitFor({ timeout: 30_000 });
      await page.getByRole('button', { name: '24H' }).click();
      await page.getByText('No prices recorded for the past 24 hours.').waitFor();
      await page.getByRole('button', { name: '1Y' }).click();
      await chart(page).waitFor();
    } finally {
      history.set('charts', { points: SERIES });
      history.set('mempool', { status: 200 });
    }
  });

  it('looks right at 1280, 900 and 700 pixels, with and without buys', { timeout: 240_000 }, async () => {
    // a price path that rises and dips, ending at the live price, with monthly buys on it
    const days = 900;
    const priceOn = (i: number) =>
      Math.round(28_000 + 72_000 * (i / (days - 1)) ** 1.6 + 6_000 * Math.sin((i - days + 1) / 37) * (i / days));
    const path: Array<[number, number]> = Array.from({ length: days }, (_, i) => [
      NOW - 3_600_000 - (days - 1 - i) * DAY,
      priceOn(i),
    ]);
    const monthly: Seed[] = Array.from({ length: 16 }, (_, k) => {
      const i = days - 1 - 470 + k * 30;
      return {
        date: day(days - 1 - i),
        amountUsd: 100 + ((k * 70) % 400),
        btcPriceUsd: priceOn(i),
        merchant: k % 3 ? 'River' : 'Strike',
      };
    });
    history.set('charts', { points: path });
    history.set('mempool', { points: path.slice(-40) });
    try {
      for (const width of [1280, 900, 700]) {
        for (const [name, seed] of [
          ['buys', monthly],
          ['empty', []],
        ] as Array<[string, Seed[]]>) {
          const { page, context } = await open(seed, { width, height: 1400 });
          await page.getByText(name === 'buys' ? 'Your buys' : 'No Bitcoin buys yet').waitFor();
          // the price's arrival moves the line: wait until it rests
          await page.locator('svg[role="group"]:not([data-moving])').waitFor();
          await page.waitForTimeout(200);
          await page.locator('svg[role="group"]:not([data-moving])').waitFor();
          await page.screenshot({ path: `${SHOTS}bitcoin-${name}-${width}.png`, fullPage: true });
          if (name === 'buys' && width === 1280) {
            // the newest dot, near the top right, focused from the keyboard: ring and tooltip both in sight
            await page.getByRole('button', { name: 'All', exact: true }).focus();
            await page.keyboard.press('Tab');
            await page.keyboard.press('End');
            await tooltip(page).waitFor();
            await page.screenshot({ path: `${SHOTS}bitcoin-focus-newest-1280.png` });
            const tip = (await tooltip(page).boundingBox())!;
            const ring = (await dotButton(page).boundingBox())!;
            const apart =
              tip.y >= ring.y + ring.height ||
              tip.y + tip.height <= ring.y ||
              tip.x >= ring.x + ring.width ||
              tip.x + tip.width <= ring.x;
            expect(apart, 'the tooltip leaves the focused dot in sight').toBe(true);
            // a narrower window lays the chart out again at its card's width
            await page.setViewportSize({ width: 900, height: 1400 });
            await expect
              .poll(() =>
                chart(page)
                  .evaluate((svg): [number, number] => [
                    Number(svg.getAttribute('width')),
                    svg.closest('section')!.clientWidth - 20,
                  ])
                  .then(([w, want]) => w === want && w < 900),
              )
              .toBe(true);
          }
          await context.close();
        }
      }
    } finally {
      history.set('charts', { points: SERIES });
      history.set('mempool', { points: SERIES.slice(-40) });
    }
  });
});

// Figures for bench/BENCHMARKS.md, on the desktop code path: a stand-in for the
// host's message handler answers store_load with 50,000 transactions (5,000 of
// them buys) and carries the page's HTTP requests to the local fake services,
// as the host's HTTP facility would. The history holds one point per day since
// July 2010. Each round loads, in turn, the spending screen (the reference),
// the bitcoin screen with what an earlier start kept in local storage (the last
// good series, three hours old, so it is drawn and a fresh one fetched; the
// chart's width at this window width and the series' "All" line, from the
// previous round's first start),
// and the bitcoin screen on a first start with nothing kept. Run with
//   VANTREL_BENCH=1 npx vitest run -c vitest.e2e.config.ts e2e/bitcoin.e2e.ts -t benchmark
describe.runIf(process.env.VANTREL_BENCH)('benchmark: bitcoin screen with 50,000 transactions', () => {
  const rounds = Number(process.env.VANTREL_BENCH_ROUNDS ?? 5);
  const DOTS = '[data-dots="5000"]';

  async function firstRender(text: string, path: string, mark: string, kept: Record<string, string>) {
    const context = await h.browser.newContext({ viewport: { width: 1280, height: 820 } });
    await context.addInitScript(
      ({
        text,
        cfg,
        mark,
        kept,
      }: {
        text: string;
        cfg: Record<string, string>;
        mark: string;
        kept: Record<string, string>;
      }) => {
        const w = window as unknown as Record<string, unknown>;
        w.__VANTREL_CONFIG__ = cfg;
        for (const [k, v] of Object.entries(kept)) localStorage.setItem(k, v);
        const marks: Record<string, number> = {};
        w.__benchMarks = marks;
        const requests = new Map<number, { url: string; body?: string }>();
        let next = 1;
        const b64 = (s: string) => {
          const bytes = new TextEncoder().encode(s);
          let bin = '';
          for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
          return btoa(bin);
        };
        const handlers: Record<string, (a: Record<string, unknown>) => Promise<unknown>> = {
          store_load: async () => {
            marks.loaded = performance.now();
            return text;
          },
          store_save: async () => null,
          'http:fetch': async (a) => {
            const rid = next++;
            requests.set(rid, { url: String(a.url) });
            return rid;
          },
          'http:send': async (a) => {
            const req = requests.get(Number(a.rid))!;
            const res = await fetch(req.url);
            req.body = await res.text();
            return { status: res.status, statusText: res.statusText, url: req.url, headers: [...res.headers] };
          },
          'http:read_body': async (a) => {
            const req = requests.get(Number(a.rid))!;
            const data = req.body;
            req.body = undefined;
            return data === undefined ? { done: true } : { data: b64(data), done: false };
          },
          'http:cancel': async () => null,
          'http:cancel_body': async () => null,
        };
        w.webkit = {
          messageHandlers: {
            vantrel: {
              postMessage: async ({ cmd, args }: { cmd: string; args: Record<string, unknown> }) => {
                const f = handlers[cmd];
                if (!f) return { err: 'not available in the benchmark' };
                try {
                  return { ok: await f(args) };
                } catch (e) {
                  return { err: String(e) };
                }
              },
            },
          },
        };
        new MutationObserver((_, obs) => {
          if (document.querySelector(mark)) {
            marks.drawn = performance.now();
            obs.disconnect();
          }
        }).observe(document, { childList: true, subtree: true });
      },
      { text, cfg: config(), mark, kept },
    );
    const page = await context.newPage();
    await page.goto(`${h.baseUrl}${path}`);
    await page.locator(mark).first().waitFor({ timeout: 120_000 });
    // a mark that never came reads as NaN in the figures
    const marks = await page.evaluate(() => {
      const m = (window as unknown as { __benchMarks: Record<string, number | undefined> }).__benchMarks;
      return {
        loaded: m.loaded ?? NaN,
        drawn: m.drawn ?? NaN,
        history: performance.getEntriesByName('vantrel:history-arrived')[0]?.startTime ?? NaN,
      };
    });
    return {
      page,
      context,
      ms: Math.round(marks.drawn - marks.loaded),
      historyMs: Math.round(marks.history - marks.loaded),
    };
  }

  it('first render: the Document answered → the chart drawn with its dots', { timeout: 900_000 }, async () => {
    // whole seconds, as the services send them: the kept series is the one a fetch gives
    const end = Math.floor(Date.now() / 1000) * 1000 - 3_600_000;
    const since2010 = dailySeries(Math.ceil((end - Date.UTC(2010, 6, 17)) / DAY), end, 1);
    history.set('charts', { points: since2010 });
    history.set('mempool', { points: since2010.slice(-40) });
    const text = ledgerStoreText(50_000, { buys: 5_000 });
    const kept: Record<string, string> = {
      [HISTORY_STORE_KEY]: historyStoreText(
        since2010.map(([t, usd]) => ({ t, usd })),
        Date.now() - 3 * 3_600_000,
      ),
    };
    const runs: Array<Record<string, number>> = [];
    for (let r = 0; r < rounds + 1; r++) {
      const spending = await firstRender(text, '/spending', 'tbody tr', {});
      await spending.context.close();
      const withKept = await firstRender(text, '/bitcoin', DOTS, kept);
      await withKept.context.close();
      const first = await firstRender(text, '/bitcoin', DOTS, {});
      for (const key of [CHART_WIDTH_KEY, CHART_LINE_KEY]) {
        const value = await first.page.evaluate((k) => localStorage.getItem(k), key);
        if (value) kept[key] = value;
      }
      // to the spending section and back inside the page: the history is cached
      await first.page.locator('nav[aria-label="Main"] button[title="Spending"]').click();
      await first.page.locator('tbody tr').first().waitFor({ timeout: 60_000 });
      const switchMs = await first.page.evaluate(
        (dots) =>
          new Promise<number>((resolve) => {
            const t0 = performance.now();
            new MutationObserver((_, obs) => {
              if (document.querySelector(dots)) {
                obs.disconnect();
                resolve(performance.now() - t0);
              }
            }).observe(document, { childList: true, subtree: true });
            (document.querySelector('nav[aria-label="Main"] button[title="Bitcoin"]') as HTMLButtonElement).click();
          }),
        DOTS,
      );
      await first.context.close();
      runs.push({
        spendingMs: spending.ms,
        keptChartMs: withKept.ms,
        keptRefreshedMs: withKept.historyMs,
        firstStartChartMs: first.ms,
        firstStartHistoryMs: first.historyMs,
        fromSpendingMs: Math.round(switchMs),
      });
    }
    // the first round warms the browser's caches; it is not counted
    const counted = runs.slice(1);
    const median = (k: string) => counted.map((x) => x[k]!).sort((a, b) => a - b)[Math.floor(counted.length / 2)];
    console.log(
      'bitcoin benchmark',
      JSON.stringify({
        rounds: counted,
        medians: Object.fromEntries(Object.keys(counted[0]!).map((k) => [k, median(k)])),
      }),
    );
  });
});

/** "Mar 5, 2024" of a YYYY-MM-DD day. */
function medium(iso: string): string {
  const [y, m, d] = iso.split('-').map(Number) as [number, number, number];
  return `${['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'][m - 1]} ${d}, ${y}`;
}
