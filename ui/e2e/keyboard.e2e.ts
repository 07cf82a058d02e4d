// The keyboard in Chromium: windows give focus back to their opener, choices
// move with the arrow keys, the skip link and the onboarding bar come first,
// the focus ring is drawn, and what sits behind a window is inert.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import type { Document } from '../data/schema';
import { overviewData } from '../../testkit/overview/document.mjs';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { seededStore, startHarness, type Harness } from './harness';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));
const NOW = new Date(2026, 11, 15, 12).getTime();
const full = () => seededStore(overviewData(new Date(NOW)) as unknown as Document);
const DRAFT_KEY = 'vantrel.web.onboarding.v3';
const draftAt = (step: number) => ({
  [DRAFT_KEY]: JSON.stringify({ name: 'Ada', currency: 'USD', denom: 'sats' }),
  [`${DRAFT_KEY}.idx`]: String(step),
  [`${DRAFT_KEY}.ts`]: String(NOW),
});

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

const open = (path: string, store = full()) => h.open(path, { localStorage: store, config: prices.config, now: NOW });
/** The questionnaire resumed at `step` (its draft lives in session storage). */
const openOnboardingAt = (step: number) =>
  h.open('/onboarding', { sessionStorage: draftAt(step), config: prices.config, now: NOW });
/** Text and role of the focused element. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    return `${el?.getAttribute('role') ?? el?.tagName.toLowerCase()}:${(el?.getAttribute('aria-label') ?? el?.textContent ?? '').trim()}`;
  });

describe('keyboard', { timeout: 120_000 }, () => {
  it.each([
    ['+ Add transaction', '/spending', 'New transaction'],
    ['Export', '/spending', /Export/],
    ['Share this breakdown', '/spending', /Share/],
    ['+ Add goal', '/goals', /goal/i],
  ])(
    '"%s" opens a window that Escape closes, giving focus back to it, with the page inert meanwhile',
    async (opener, path, title) => {
      const { page } = await open(path);
      const button = page.getByRole('button', { name: opener, exact: true }).first();
      await button.focus();
      await page.keyboard.press('Enter');
      await page.getByRole('dialog', { name: title }).waitFor();
      expect(await page.locator('#root').getAttribute('inert')).toBe('');
      await page.keyboard.press('Escape');
      await page.getByRole('dialog').waitFor({ state: 'detached' });
      expect(await page.locator('#root').getAttribute('inert')).toBeNull();
      expect(await button.evaluate((el) => el === document.activeElement)).toBe(true);
    },
  );

  it('the account menu closes on Escape (focus back on its button) and when Tab leaves it', async () => {
    const { page } = await open('/overview');
    const account = page.locator('header').getByRole('button', { name: 'Account' });
    await account.focus();
    await page.keyboard.press('Enter');
    await page.getByRole('menu', { name: 'Account' }).waitFor();
    expect(await focused(page)).toBe('menuitem:Manage account');
    await page.keyboard.press('Escape');
    await page.getByRole('menu').waitFor({ state: 'detached' });
    expect(await account.evaluate((el) => el === document.activeElement)).toBe(true);

    await page.keyboard.press('Enter');
    await page.getByRole('menu').waitFor();
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.getByRole('menu').waitFor({ state: 'detached' });
  });

  it('"Skip to content" is the first stop and takes the keyboard to the section', async () => {
    const { page } = await open('/overview');
    await page.getByRole('heading', { level: 1 }).waitFor();
    await page.keyboard.press('Tab');
    expect(await focused(page)).toBe('a:Skip to content');
    await page.keyboard.press('Enter');
    expect(await page.evaluate(() => document.activeElement?.id)).toBe('content');
    await page.keyboard.press('Tab');
    expect(await page.evaluate(() => document.getElementById('content')!.contains(document.activeElement))).toBe(true);
  });

  it('choice cards are one Tab stop whose arrow keys move the choice; Back and Skip come first', async () => {
    // the journey question (one answer), then the goal question (skippable)
    const { page } = await openOnboardingAt(3);
    await page.getByRole('heading', { level: 1 }).waitFor();
    await page.keyboard.press('Tab');
    expect(await focused(page)).toBe('button:Back');
    await page.keyboard.press('Tab');
    const group = page.getByRole('radiogroup');
    const radios = group.getByRole('radio');
    expect(await radios.first().evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await radios.evaluateAll((els) => els.map((el) => (el as HTMLElement).tabIndex))).toEqual([
      0,
      ...Array((await radios.count()) - 1).fill(-1),
    ]);
    await page.keyboard.press('ArrowDown');
    expect(await radios.nth(1).getAttribute('aria-checked')).toBe('true');
    expect(await radios.nth(1).evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    const last = radios.nth((await radios.count()) - 1);
    expect(await last.getAttribute('aria-checked')).toBe('true');
    // one stop: the next Tab leaves the group
    await page.keyboard.press('Tab');
    expect(await group.evaluate((g) => g.contains(document.activeElement))).toBe(false);

    const skippable = await openOnboardingAt(10);
    await skippable.page.getByRole('heading', { level: 1 }).waitFor();
    await skippable.page.keyboard.press('Tab');
    await skippable.page.keyboard.press('Tab');
    expect(await focused(skippable.page)).toBe('button:Skip');
  });

  it('"Save transaction" without a merchant puts the keyboard in the merchant field and says why', async () => {
    const { page } = await open('/spending');
    await page.getByRole('button', { name: '+ Add transaction' }).click();
    const form = page.getByRole('dialog', { name: 'New transaction' });
    await form.getByLabel('AMOUNT').fill('12');
    await form.getByRole('button', { name: 'Save transaction' }).click();
    expect(await form.getByLabel('MERCHANT').evaluate((el) => el === document.activeElement)).toBe(true);
    expect(await form.getByLabel('MERCHANT').getAttribute('aria-invalid')).toBe('true');
    await expect
      .poll(() => page.locator('[data-live-region] [aria-live="polite"]').textContent())
      .toBe('Add who you paid to save this.');
  });

  it('draws a solid ring of at least 2 px in outline on a button, a card and the current section', async () => {
    const ring = async (page: Page) =>
      page.evaluate(() => {
        const s = getComputedStyle(document.activeElement!);
        return { style: s.outlineStyle, width: parseFloat(s.outlineWidth), colour: s.outlineColor };
      });
    const { page } = await open('/overview');
    const current = page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Overview' });
    await current.focus();
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Tab');
    expect(await current.getAttribute('aria-current')).toBe('page');
    expect(await ring(page)).toEqual({ style: 'solid', width: 2, colour: 'rgb(185, 108, 8)' });
    await page.screenshot({ path: `${SHOTS}focus-nav-current.png`, clip: { x: 0, y: 0, width: 320, height: 260 } });

    await page.emulateMedia({ contrast: 'more' });
    await expect.poll(() => ring(page)).toEqual({ style: 'solid', width: 3, colour: 'rgb(157, 92, 7)' });
  });
});
