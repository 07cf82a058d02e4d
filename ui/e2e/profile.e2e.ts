// The profile in a real browser: passport in both themes, the achievement
// grid, the "Achievement unlocked" card until it is dismissed, and the two
// cards saved as pictures.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { fullPrices, startPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { onboardedData, seededStore, startHarness, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const AT = '2026-03-01T09:00:00.000Z';

function store(balanceBtc: number): Record<string, string> {
  const data = onboardedData('2025-12-14T10:00:00.000Z');
  data.wallet = { mode: 'manual', xpub: null, balanceBtc, lastScanAt: null, updatedAt: AT };
  return seededStore(data);
}

let h: Harness;
let prices: PriceServer;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000) });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
  await prices?.close();
});

describe('profile', () => {
  it('shows the passport, the grid with progress, and the new achievement until dismissed', async () => {
    const config = { ...prices.config, productBase: 'https://vantrel.example' };
    const { page } = await h.open('/profile', { localStorage: store(0.5), config });
    const passport = page.locator('[data-theme]');
    await passport.getByText('VANTREL PASSPORT').waitFor();
    expect(await passport.innerText()).toMatch(
      /Ada[\s\S]*Bitcoin holder[\s\S]*MEMBER SINCE\s*Dec 2025[\s\S]*ACHIEVEMENTS\s*2 unlocked[\s\S]*vantrel\.example/,
    );
    expect(await page.getByRole('main').innerText()).toMatch(/Member since\s*Dec 2025/);

    const card = page.getByRole('region', { name: 'Achievement unlocked' });
    await card.getByText('First stack').waitFor();
    expect(await card.innerText()).toContain('Ada on Vantrel · vantrel.example');
    const grid = page.getByRole('list').filter({ hasText: 'Whole-coiner' });
    expect(await grid.getByRole('listitem').count()).toBe(4);
    expect(await grid.getByText(/^Unlocked /).count()).toBe(2);
    expect(await grid.getByRole('progressbar', { name: 'Whole-coiner progress' }).getAttribute('aria-valuenow')).toBe(
      '50',
    );
    await grid.getByText('50%').waitFor();

    for (const width of [1280, 900, 700]) {
      await page.setViewportSize({ width, height: 820 });
      await page.screenshot({ path: `${SHOTS}profile-light-${width}.png`, fullPage: true });
    }
    await page.setViewportSize({ width: 1280, height: 820 });
    await page.getByRole('button', { name: 'Toggle passport theme' }).click();
    expect(await passport.getAttribute('data-theme')).toBe('dark');
    for (const width of [1280, 900, 700]) {
      await page.setViewportSize({ width, height: 820 });
      await page.screenshot({ path: `${SHOTS}profile-dark-${width}.png`, fullPage: true });
    }

    await card.getByRole('button', { name: 'Dismiss' }).click();
    await card.waitFor({ state: 'detached' });
    await page.reload();
    await passport.getByText('VANTREL PASSPORT').waitFor();
    // the theme is kept; what was announced stays acknowledged
    expect(await passport.getAttribute('data-theme')).toBe('dark');
    await page.getByRole('list').filter({ hasText: 'Whole-coiner' }).waitFor();
    expect(await page.getByRole('region', { name: 'Achievement unlocked' }).count()).toBe(0);

    await page.getByRole('main').getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
  });
});

/** Width and height from a PNG's header. */
function pngSize(bytes: Buffer): { width: number; height: number } {
  expect(bytes.subarray(0, 8)).toEqual(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]));
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

/** Clicks `button` and gives the bytes and the proposed name of the file the page downloads. */
async function download(page: Page, click: () => Promise<void>): Promise<{ name: string; bytes: Buffer }> {
  const [file] = await Promise.all([page.waitForEvent('download'), click()]);
  const path = await file.path();
  return { name: file.suggestedFilename(), bytes: readFileSync(path) };
}

/** The number of distinct colours in a PNG, decoded by the page (a blank picture has one). */
function colours(page: Page, bytes: Buffer): Promise<number> {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    [c.width, c.height] = [img.naturalWidth, img.naturalHeight];
    const ctx = c.getContext('2d')!;
    ctx.drawImage(img, 0, 0);
    const d = ctx.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set<number>();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i]! << 16) | (d[i + 1]! << 8) | d[i + 2]!);
    return seen.size;
  }, bytes.toString('base64'));
}

describe('profile cards as pictures', () => {
  it('saves the passport and the achievement card at twice their size, and copies the share text', async () => {
    const config = { ...prices.config, productBase: 'https://vantrel.example/' };
    const { page } = await h.open('/profile', {
      localStorage: store(0.5),
      config,
      setup: async (context) => {
        await context.grantPermissions(['clipboard-read', 'clipboard-write']);
        // as in the desktop app: no system share facility, so the text is copied
        await context.addInitScript(() => {
          delete (Navigator.prototype as { share?: unknown }).share;
        });
      },
    });
    const passport = page.locator('[data-theme]');
    await passport.getByText('Ada').waitFor();
    await page.getByText('Safe to share — your passport shows who you are, never your balance.').waitFor();

    const box = (await passport.boundingBox())!;
    const saved = await download(page, () => page.getByRole('button', { name: 'Download PNG' }).click());
    expect(saved.name).toBe('vantrel-passport.png');
    expect(pngSize(saved.bytes)).toEqual({ width: Math.round(box.width) * 2, height: Math.round(box.height) * 2 });
    expect(await colours(page, saved.bytes)).toBeGreaterThan(50);
    writeFileSync(`${SHOTS}profile-passport-image.png`, saved.bytes);
    await page.getByRole('status').filter({ hasText: 'Image saved' }).waitFor();

    const card = page.getByRole('region', { name: 'Achievement unlocked' });
    await card.getByText('First stack').waitFor();
    const achievement = await download(page, () => card.getByRole('button', { name: 'Share' }).click());
    expect(achievement.name).toBe('vantrel-achievement.png');
    const cardBox = (await card.locator('> div').first().boundingBox())!;
    expect(pngSize(achievement.bytes).width).toBe(Math.round(cardBox.width) * 2);
    writeFileSync(`${SHOTS}profile-achievement-image.png`, achievement.bytes);

    const share = page.getByRole('button', { name: 'Share with Friends' });
    await share.click();
    await page.getByRole('button', { name: 'Copied ✓' }).waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(
      'Check out Vantrel, the money app that measures your whole financial life in Bitcoin. ' +
        'Track your net worth, master your spending, and watch your savings grow in sats. vantrel.example',
    );
    // back to its name after 1.4 s
    const copiedAt = Date.now();
    await share.waitFor();
    expect(Date.now() - copiedAt).toBeGreaterThan(1000);
  });

  it('tells the user when the picture could not be made, and says so in the console', async () => {
    const { page } = await h.open('/profile', {
      localStorage: store(0.5),
      config: prices.config,
      setup: async (context) => {
        await context.addInitScript(() => {
          HTMLCanvasElement.prototype.toBlob = function toBlob(done: BlobCallback) {
            setTimeout(() => done(null));
          };
        });
      },
    });
    const logged: string[] = [];
    page.on('console', (m) => {
      if (m.type() === 'error') logged.push(m.text());
    });
    let downloads = 0;
    page.on('download', () => {
      downloads++;
    });
    await page.locator('[data-theme]').getByText('Ada').waitFor();
    await page.getByRole('button', { name: 'Download PNG' }).click();
    await page.getByRole('status').filter({ hasText: 'Couldn’t make the image. Try again.' }).waitFor();
    expect(logged.some((l) => l.startsWith('[passport-export]'))).toBe(true);
    expect(downloads).toBe(0);
    expect(await page.getByRole('button', { name: 'Download PNG' }).isEnabled()).toBe(true);
  });
});
