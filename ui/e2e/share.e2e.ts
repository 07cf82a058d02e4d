// The share cards drawn in a real browser from fixed data: the pictures are
// compared with reviewed reference images, and a long label is checked to stop
// short of the amounts.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { dailySeries, startHistory, type HistoryServer } from '../../testkit/history/server.mjs';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { onboardedData, seededStore, seededTransactions, startHarness, type Harness, type Seed } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const REFERENCE = fileURLToPath(new URL('./reference/', import.meta.url));
const NOW = new Date(2026, 5, 20, 12).getTime();
const LONG_NAME = 'Impulse buys I would rather not talk about at family dinners';

function store(txns: Seed[]): Record<string, string> {
  const data = onboardedData('2026-01-01T10:00:00.000Z');
  data.settings.wastefulName = LONG_NAME;
  data.transactions = seededTransactions(txns);
  return seededStore(data);
}

const CATEGORY_SEED: Seed[] = [
  { date: '2026-06-02', merchant: 'Rent', amountUsd: 1800, category: 'necessary', icon: 'home' },
  { date: '2026-06-05', merchant: 'River', amountUsd: 500, category: 'bitcoin', icon: 'bitcoin' },
  { date: '2026-06-07', merchant: 'Cinema', amountUsd: 64, category: 'discretionary', icon: 'movies' },
  { date: '2026-06-09', merchant: 'Lottery', amountUsd: 3, category: 'wasteful', icon: 'gambling' },
];

const TEN_ICONS = ['car', 'bar', 'bills', 'business', 'cash', 'charity', 'childcare', 'clothing', 'coffee', 'dining'];
const ICON_SEED: Seed[] = TEN_ICONS.map((icon, i) => ({
  date: '2026-06-03',
  merchant: `Shop ${i}`,
  amountUsd: 200 - i * 15,
  category: 'discretionary',
  icon,
}));

const DAY = 86_400_000;
const SERIES = dailySeries(900, NOW - 3_600_000, 25_000);

let h: Harness;
let prices: PriceServer;
let history: HistoryServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000) });
  history = await startHistory({ charts: SERIES, mempool: SERIES.slice(-40) });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
  await history?.close();
});

async function openCard(seed: Seed[], choose?: { tab?: string; show?: string }): Promise<Page> {
  const { page } = await h.open('/spending', {
    localStorage: store(seed),
    config: prices.config,
    now: NOW,
    viewport: { width: 1280, height: 900 },
  });
  if (choose?.tab) await page.getByRole('button', { name: choose.tab, exact: true }).click();
  await page.getByRole('button', { name: 'Share this breakdown' }).click();
  const dialog = page.getByRole('dialog', { name: 'Share your breakdown' });
  const img = dialog.getByRole('img');
  await img.waitFor();
  if (choose?.show) {
    // the earlier picture stays until the new one is drawn
    const before = await img.getAttribute('src');
    await dialog.getByRole('radio', { name: choose.show }).click();
    await expect.poll(() => img.getAttribute('src')).not.toBe(before);
  }
  await addPixels(page);
  return page;
}

type PixelsOf = { __pixels: (b64: string) => Promise<ImageData> };

/** Decodes PNGs in the page, where the browser's own decoder reads them. */
async function addPixels(page: Page): Promise<void> {
  await page.evaluate(() => {
    (window as unknown as PixelsOf).__pixels = async (b64: string) => {
      const img = new Image();
      img.src = `data:image/png;base64,${b64}`;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const ctx = c.getContext('2d')!;
      ctx.drawImage(img, 0, 0);
      return ctx.getImageData(0, 0, c.width, c.height);
    };
  });
}

/** The card in the preview: its size and PNG bytes as base64. */
async function previewPng(page: Page): Promise<{ width: number; height: number; base64: string }> {
  return page.evaluate(async () => {
    const img = document.querySelector<HTMLImageElement>('[role="dialog"] img')!;
    await img.decode();
    const bytes = new Uint8Array(await (await fetch(img.src)).arrayBuffer());
    let s = '';
    for (const b of bytes) s += String.fromCharCode(b);
    return { width: img.naturalWidth, height: img.naturalHeight, base64: btoa(s) };
  });
}

/** Share of pixels that differ from the reference by more than `tolerance` in some channel. */
async function differingShare(page: Page, actual: string, reference: string, tolerance = 24): Promise<number> {
  return page.evaluate(
    async ({ actual, reference, tolerance }) => {
      const pixels = (window as unknown as PixelsOf).__pixels;
      const [a, r] = [await pixels(actual), await pixels(reference)];
      if (a.width !== r.width || a.height !== r.height) return 1;
      let off = 0;
      for (let i = 0; i < a.data.length; i += 4) {
        for (let k = 0; k < 3; k++) {
          if (Math.abs(a.data[i + k]! - r.data[i + k]!) > tolerance) {
            off++;
            break;
          }
        }
      }
      return off / (a.width * a.height);
    },
    { actual, reference, tolerance },
  );
}

// A new reference is written out for review instead of being compared with itself.
async function matchesReference(page: Page, name: string, png: string): Promise<void> {
  writeFileSync(`${SHOTS}${name}`, Buffer.from(png, 'base64'));
  const ref = `${REFERENCE}${name}`;
  if (!existsSync(ref)) throw new Error(`no reference image ${ref}; review ${SHOTS}${name} and copy it there`);
  expect(await differingShare(page, png, readFileSync(ref).toString('base64'))).toBeLessThan(0.002);
}

describe('breakdown card', () => {
  it('with amounts: the reviewed picture, and the long label cut before the amount column', async () => {
    const page = await openCard(CATEGORY_SEED);
    const png = await previewPng(page);
    expect([png.width, png.height]).toEqual([1080, 810 + 4 * 96 + 150]);
    await matchesReference(page, 'share-breakdown-amounts.png', png.base64);

    // the long name's row is the last; between its text and the amounts lies only background
    const gap = await page.evaluate(async (b64) => {
      const top = 810 + 3 * 96 + 2;
      const d = (await (window as unknown as PixelsOf).__pixels(b64)).data;
      const inked = (x: number) => {
        for (let y = 0; y < 94; y++) {
          const i = ((top + y) * 1080 + x) * 4;
          if (d[i]! < 200) return true;
        }
        return false;
      };
      let labelEnd = 130;
      let amountStart = 996;
      for (let x = 996; x > 130; x--)
        if (inked(x)) amountStart = x;
        else if (amountStart < 996 && x < amountStart - 20) break;
      for (let x = 130; x < amountStart; x++) if (inked(x)) labelEnd = x;
      return { labelEnd, amountStart };
    }, png.base64);
    expect(gap.amountStart - gap.labelEnd).toBeGreaterThanOrEqual(30);
    expect(gap.labelEnd).toBeGreaterThan(500);
  });

  it('ten icon groups as percentages: 1,782 px high, eight rows and "+ 2 more"', async () => {
    const page = await openCard(ICON_SEED, { tab: 'Icons', show: 'Percentages' });
    const png = await previewPng(page);
    expect([png.width, png.height]).toEqual([1080, 1782]);
    await matchesReference(page, 'share-breakdown-percentages.png', png.base64);
  });
});

describe('stack card', () => {
  const day = (daysAgo: number) => new Date(NOW - daysAgo * DAY).toISOString().slice(0, 10);
  const BUYS: Seed[] = Array.from({ length: 8 }, (_, i) => ({
    date: day(700 - i * 80),
    merchant: `Exchange ${i}`,
    amountUsd: 100 + i * 150,
    category: 'bitcoin',
    icon: 'bitcoin',
  }));

  async function stackPng(page: Page): Promise<string> {
    return page.evaluate(
      () => document.querySelector<HTMLCanvasElement>('[role="dialog"] canvas')!.toDataURL('image/png').split(',')[1]!,
    );
  }

  it('draws the reviewed picture with fiat hidden, and money figures once shown', async () => {
    const { page } = await h.open('/bitcoin', {
      localStorage: store(BUYS),
      config: { ...prices.config, blockchainChartsBase: history.url, mempoolHistoryBase: history.url },
      now: NOW,
      viewport: { width: 1280, height: 900 },
    });
    await page.getByRole('button', { name: 'Share your stack' }).click();
    const dialog = page.getByRole('dialog', { name: 'Share your stack' });
    await expect.poll(() => dialog.getByRole('button', { name: 'Save image' }).isEnabled()).toBe(true);
    const box = dialog.getByRole('checkbox', { name: 'Hide fiat amounts (sats & % only)' });
    expect(await box.isChecked()).toBe(true);
    await addPixels(page);
    await matchesReference(page, 'share-stack-sats.png', await stackPng(page));
    const hidden = await stackPng(page);
    await box.uncheck();
    await expect.poll(() => stackPng(page)).not.toBe(hidden);
    writeFileSync(`${SHOTS}share-stack-fiat.png`, Buffer.from(await stackPng(page), 'base64'));
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count()).toBe(0);
  });
});
