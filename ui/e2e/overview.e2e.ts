// The overview in a real browser: a full Document at three widths, the empty
// Document, and the net worth hidden on start.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { emptyData, type Document } from '../data/schema';
import { overviewData, overviewLedgerStoreText } from '../../testkit/overview/document.mjs';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { openFromStoredText, seededStore, startHarness, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = new Date(2026, 11, 15, 12).getTime();
/** A wallet, accounts, a primary goal and half a year of transactions up to NOW. */
const fullDocument = () => overviewData(new Date(NOW)) as unknown as Document;

let h: Harness;
let prices: PriceServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000), change24h: -1.26 });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
});

async function box(page: Page, name: string) {
  const b = await page.getByRole('region', { name, exact: true }).boundingBox();
  if (!b) throw new Error(`no box for ${name}`);
  return b;
}

describe('overview', () => {
  it.each([1280, 900, 700])('shows every card of a full Document at %i px', async (width) => {
    const { page } = await h.open('/overview', {
      localStorage: seededStore(fullDocument()),
      config: prices.config,
      now: NOW,
      viewport: { width, height: 1000 },
    });
    await page.getByTestId('overview-price').getByText('$100,000').waitFor();
    await page.getByText('THIS MONTH’S SPENDING').waitFor();
    await page.waitForTimeout(900);
    await page.screenshot({ path: `${SHOTS}overview-${width}.png`, fullPage: true });

    const nw = await box(page, 'Your net worth');
    const price = await box(page, 'Bitcoin price');
    const spending = await box(page, 'Spending');
    if (width === 1280) {
      // 7 and 5 of 12 columns side by side, then the 4-column cards
      expect(nw.y).toBe(price.y);
      expect(nw.width / price.width).toBeCloseTo((7 * 74 + 6 * 16) / (5 * 74 + 4 * 16), 0);
      expect(spending.width).toBeLessThan(price.width);
    } else if (width === 900) {
      expect(nw.y).toBe(price.y);
      expect(Math.abs(nw.width - price.width)).toBeLessThan(1);
      expect(spending.width).toBeGreaterThan(nw.width * 1.9);
    } else {
      expect(price.y).toBeGreaterThan(nw.y);
      expect(Math.abs(nw.width - price.width)).toBeLessThan(1);
      expect(Math.abs(spending.width - nw.width)).toBeLessThan(1);
    }
  });

  it('hides the net worth on start when asked, reveals it with one click, and hides it again after leaving', async () => {
    const doc = fullDocument();
    doc.settings.blurNetWorthOnStart = true;
    const { page } = await h.open('/overview', { localStorage: seededStore(doc), config: prices.config, now: NOW });
    const blur = () => page.getByTestId('networth-lead').evaluate((el) => getComputedStyle(el.parentElement!).filter);
    const hidden = page.getByRole('button', { name: 'Reveal net worth' });
    await hidden.getByText('Tap to reveal').waitFor();
    await expect.poll(blur).toBe('blur(11px)');
    await page.screenshot({ path: `${SHOTS}overview-blurred.png` });

    await hidden.click();
    await page.getByRole('button', { name: 'Hide net worth' }).waitFor();
    await expect.poll(blur).toBe('none');

    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Spending' }).click();
    await page.waitForURL('**/spending');
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Overview' }).click();
    await page.getByRole('button', { name: 'Reveal net worth' }).waitFor();
    await expect.poll(blur).toBe('blur(11px)');

    // the keyboard toggles it as well
    await page.getByRole('button', { name: 'Reveal net worth' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: 'Hide net worth' }).waitFor();
    await page.keyboard.press('Space');
    await page.getByRole('button', { name: 'Reveal net worth' }).waitFor();
  });

  it('shows the empty Document with the spending prompt and no lists', async () => {
    const doc = emptyData('2026-01-01T10:00:00.000Z');
    doc.settings.onboardingCompleted = true;
    const { page } = await h.open('/overview', { localStorage: seededStore(doc), config: prices.config, now: NOW });
    await page.getByText("THIS MONTH'S SPENDING").waitFor();
    await page.getByText('Everything else').waitFor();
    expect(await page.getByRole('region', { name: 'Recent Activity' }).count()).toBe(0);
    await page.getByRole('button', { name: 'Add spending' }).click();
    await page.waitForURL('**/spending');
  });
});

// The overview with 50,000 transactions, and the spending screen as the
// reference in the same browser run (the same 300 ms goal, on the same data):
//   VANTREL_BENCH=1 npx vitest run -c vitest.e2e.config.ts e2e/overview.e2e.ts -t benchmark
describe.runIf(process.env.VANTREL_BENCH)('benchmark: overview with 50,000 transactions', () => {
  const rounds = Number(process.env.VANTREL_BENCH_ROUNDS ?? 5);

  /** store_load answered → the section's first content drawn, and the summary's timings. */
  const firstRender = (text: string, path: string, drawn: string) =>
    openFromStoredText(h, path, text, drawn, { timings: true });

  it('first render from the Document, and the summary after one change', { timeout: 600_000 }, async () => {
    const text = overviewLedgerStoreText(50_000);
    const overview: number[] = [];
    const spending: number[] = [];
    const summaryAfterChange: number[] = [];
    // alternate the two screens so both see the same machine load
    for (let r = 0; r < rounds + 1; r++) {
      const s = await firstRender(text, '/spending', 'tbody tr');
      await s.context.close();
      const o = await firstRender(text, '/overview', '[aria-labelledby="recent-activity"] li');
      // one change: a recent transaction moved to another category in its sheet
      await o.page.evaluate(() => {
        (window as unknown as { __vantrelTimings: unknown[] }).__vantrelTimings.length = 0;
      });
      await o.page
        .locator('[aria-labelledby="recent-activity"] li button')
        .filter({ hasNotText: 'Income ·' })
        .first()
        .click();
      const sheet = o.page.getByRole('dialog');
      const pick = (await sheet.getByRole('button', { name: 'Necessary', pressed: true }).count())
        ? 'Discretionary'
        : 'Necessary';
      await sheet.getByRole('button', { name: pick }).click();
      await sheet.getByText('Saving…').waitFor({ state: 'detached' });
      const timings = await o.page.evaluate(
        () => (window as unknown as { __vantrelTimings: { name: string; ms: number }[] }).__vantrelTimings,
      );
      await o.context.close();
      if (r === 0) continue; // warm-up
      spending.push(s.ms);
      overview.push(o.ms);
      summaryAfterChange.push(...timings.filter((t) => t.name === 'summary').map((t) => t.ms));
    }
    const median = (xs: number[]) => Math.round([...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)]! * 10) / 10;
    const figures = {
      overviewFirstRenderMs: overview.map(Math.round),
      spendingFirstRenderMs: spending.map(Math.round),
      overviewMedianMs: median(overview),
      spendingMedianMs: median(spending),
      summaryAfterChangeMs: summaryAfterChange.map((x) => Math.round(x * 10) / 10),
      summaryMedianMs: median(summaryAfterChange),
    };
    console.log('overview benchmark', JSON.stringify(figures));
    expect(summaryAfterChange.length).toBeGreaterThan(0);
  });
});
