// The frame and start-up pages in a real browser, with the local-storage provider.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { emptyData } from '../data/schema';
import { seededStore, STORE_KEY, startHarness, type Harness } from './harness';
import { fullPrices, startPrices, type PriceServer } from '../../testkit/prices/server.mjs';

const SHOTS = fileURLToPath(new URL('../../out/screenshots/', import.meta.url));

function storeWith(settings: Record<string, unknown>): Record<string, string> {
  const data = emptyData('2026-12-01T10:00:00.000Z');
  Object.assign(data.settings, settings);
  return seededStore(data);
}

const onboarded = storeWith({ onboardingCompleted: true, displayName: 'Ada Lovelace' });

let h: Harness;
beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

/** Going back from the landing page leaves the app: "/" was replaced, not kept. */
async function expectNoRootEntry(page: Page) {
  await page.goBack();
  expect(page.url()).toBe('about:blank');
}

describe('start-up', () => {
  it('"/" sends a first run to /welcome and leaves no history entry for "/"', async () => {
    const { page } = await h.open('/');
    await page.waitForURL('**/welcome');
    await page.getByRole('button', { name: 'Get started' }).waitFor();
    await page.screenshot({ path: `${SHOTS}welcome-1280.png` });
    await expectNoRootEntry(page);
  });

  it('"/" sends a finished onboarding to /overview; an unknown path behaves as "/"', async () => {
    for (const path of ['/', '/no/such/page']) {
      const { page } = await h.open(path, { localStorage: onboarded });
      await page.waitForURL('**/overview');
      await page.getByRole('heading', { level: 1, name: /^Good (morning|afternoon|evening), Ada Lovelace$/ }).waitFor();
      await expectNoRootEntry(page);
    }
  });

  it('welcome: the restore box checks the passphrase, then shows a failure in the box', async () => {
    const { page } = await h.open('/welcome', { viewport: { width: 700, height: 820 } });
    await page.getByRole('button', { name: 'Restore backup Vantrel file' }).click();
    const box = page.getByRole('form', { name: 'Restore from a .vantrel file' });
    const field = box.getByLabel('Backup passphrase');
    await field.fill('short');
    await box.getByRole('button', { name: 'Choose backup file' }).click();
    await box.getByRole('alert').getByText('Passphrase must be at least 8 characters.').waitFor();
    await field.fill('long enough');
    await box.getByRole('button', { name: 'Choose backup file' }).click();
    // outside the desktop app there is no file dialog: the failure is shown and the button is usable again
    await box
      .getByRole('alert')
      .getByText(/only available in the desktop app/)
      .waitFor();
    expect(await box.getByRole('button', { name: 'Choose backup file' }).isEnabled()).toBe(true);
    await page.screenshot({ path: `${SHOTS}welcome-restore-700.png` });
    await box.getByRole('button', { name: 'Cancel' }).click();
    await page.getByRole('button', { name: 'Get started' }).waitFor();
  });

  it('an unreadable stored copy shows the failure screen and writes nothing', async () => {
    const broken = '{"format":"vantrel-store","version":2,"data":';
    const { page } = await h.open('/', { localStorage: { [STORE_KEY]: broken } });
    await page.getByRole('heading', { name: "Vantrel couldn't open your data" }).waitFor();
    await page.getByRole('button', { name: 'Restore from backup' }).waitFor();
    await page.getByRole('button', { name: 'Erase & Start Over' }).waitFor();
    expect(page.url()).toMatch(/\/$/);
    expect(await page.evaluate((k) => localStorage.getItem(k), STORE_KEY)).toBe(broken);
    await page.screenshot({ path: `${SHOTS}startup-failure.png` });
  });

  it('"Erase & Start Over" asks first; declined changes nothing, accepted wipes and opens onboarding', async () => {
    const broken = '{"format":"vantrel-store","version":99,"data":{}}';
    const { page } = await h.open('/', { localStorage: { [STORE_KEY]: broken } });
    await page.getByText(/newer Vantrel/).waitFor();
    let asked = '';
    page.once('dialog', (d) => {
      asked = d.message();
      void d.dismiss();
    });
    await page.getByRole('button', { name: 'Erase & Start Over' }).click();
    await expect.poll(() => asked).toContain('Erase everything and start over?');
    expect(await page.evaluate((k) => localStorage.getItem(k), STORE_KEY)).toBe(broken);

    page.once('dialog', (d) => {
      void d.accept();
    });
    await page.getByRole('button', { name: 'Erase & Start Over' }).click();
    await page.waitForURL('**/onboarding');
    const stored = JSON.parse(await page.evaluate((k) => localStorage.getItem(k) ?? 'null', STORE_KEY));
    expect(stored).toMatchObject({ format: 'vantrel-store', version: 2, data: { transactions: [], goals: [] } });
  });
});

describe('frame', () => {
  it('routes between sections with history; a key in other case shows the overview', async () => {
    const { page } = await h.open('/Settings', { localStorage: onboarded });
    await page.waitForURL('**/overview');
    await page.getByRole('navigation', { name: 'Main' }).getByRole('button', { name: 'Spending' }).click();
    await page.waitForURL('**/spending');
    await page.getByRole('heading', { level: 1, name: 'Spending' }).waitFor();
    await page.goBack();
    await page.waitForURL('**/overview');
    await page.getByRole('heading', { level: 1, name: /^Good / }).waitFor();
    await page.goForward();
    await page.getByRole('heading', { level: 1, name: 'Spending' }).waitFor();
  });

  it.each([
    [1280, 'sidebar'],
    [900, 'rail'],
    [700, 'tabs'],
  ])('lays out at %i px wide (%s)', async (width, mode) => {
    const { page } = await h.open('/overview', { localStorage: onboarded, viewport: { width, height: 820 } });
    await page.getByRole('heading', { level: 1 }).waitFor();
    const header = await page.locator('header').boundingBox();
    expect(header?.height).toBe(70);
    const sidebar = page.getByRole('complementary', { name: 'Sidebar' });
    const tabs = page.getByRole('navigation', { name: 'Tabs' });
    const pill = page.getByTestId('price-pill');
    if (mode === 'tabs') {
      expect(await sidebar.isVisible()).toBe(false);
      expect(await tabs.isVisible()).toBe(true);
      expect((await tabs.boundingBox())?.height).toBe(76);
      expect(await pill.isVisible()).toBe(false);
      await tabs.getByRole('button', { name: 'Profile' }).click();
      await page.getByRole('heading', { level: 1, name: 'Profile' }).waitFor();
      await page.getByRole('button', { name: 'Account' }).click();
      await page.getByRole('menuitem', { name: 'Settings' }).click();
      await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
      // "Profile" stays marked on settings
      expect(await tabs.getByRole('button', { name: 'Profile' }).getAttribute('aria-current')).toBe('page');
    } else {
      expect((await sidebar.boundingBox())?.width).toBe(mode === 'sidebar' ? 250 : 76);
      expect(await tabs.isVisible()).toBe(false);
      expect(await pill.isVisible()).toBe(true);
      const label = sidebar.getByText('Finances', { exact: true });
      expect(await label.isVisible()).toBe(mode === 'sidebar');
      const main = sidebar.getByRole('navigation', { name: 'Main' });
      expect(await main.getByRole('button', { name: 'Overview' }).getAttribute('aria-current')).toBe('page');
    }
    await page.screenshot({ path: `${SHOTS}frame-${width}.png` });
  });

  it('opens the notification panel, and closes it by × and by the backdrop', async () => {
    const { page } = await h.open('/goals', { localStorage: onboarded });
    await page.getByRole('heading', { level: 1, name: 'Goals' }).waitFor();
    const open = () => page.locator('header').getByRole('button', { name: 'Notifications' }).click();
    await open();
    const panel = page.getByRole('dialog', { name: 'Notifications' });
    await panel.getByText('No notifications yet').waitFor();
    await page.waitForTimeout(350);
    await page.screenshot({ path: `${SHOTS}notifications-1280.png` });
    await panel.getByRole('button', { name: 'Close' }).click();
    await panel.waitFor({ state: 'detached' });

    await open();
    await panel.waitFor();
    await page.mouse.click(40, 400);
    await panel.waitFor({ state: 'detached' });
    expect(
      await page
        .locator('header')
        .getByRole('button', { name: 'Notifications' })
        .evaluate((el) => el === document.activeElement),
    ).toBe(true);
  });

  it('opens a dialog from a section and closes it by its × and by the backdrop, fading out', async () => {
    const { page } = await h.open('/spending', { localStorage: onboarded });
    const add = page.getByRole('button', { name: '+ Add transaction' });
    const dialog = page.getByRole('dialog', { name: 'New transaction' });
    await add.click();
    await dialog.waitFor();
    await page.waitForTimeout(350);
    await page.screenshot({ path: `${SHOTS}dialog-1280.png` });
    // still mounted while it fades out (checked in the page, a frame after the
    // click, so a slow test process cannot miss the 300 ms), then gone
    const mountedAfterClose = await dialog.evaluate(
      (el) =>
        new Promise<boolean>((resolve) => {
          (el.querySelector('button[aria-label="Close"]') as HTMLButtonElement).click();
          requestAnimationFrame(() => resolve(el.isConnected));
        }),
    );
    expect(mountedAfterClose).toBe(true);
    await dialog.waitFor({ state: 'detached' });

    await add.click();
    await dialog.waitFor();
    await page.getByTestId('dialog-backdrop').click({ position: { x: 10, y: 10 } });
    await dialog.waitFor({ state: 'detached' });
    expect(await add.evaluate((el) => el === document.activeElement)).toBe(true);
  });

  it('shows the live price in the display currency once it arrives: sidebar line and header pill', async () => {
    let prices: PriceServer | undefined;
    try {
      prices = await startPrices({ prices: fullPrices(100_000), change24h: -2.34 });
      const { page, context } = await h.open('/overview', {
        localStorage: storeWith({ onboardingCompleted: true, displayName: 'Ada', preferredCurrency: 'EUR' }),
        config: prices.config,
      });
      // The page and the fake providers are on different ports: let the browser read the answers.
      await context.route(`${prices.url}/**`, async (route) => {
        // the page keeps refreshing after the test: once the fakes are gone, refuse
        const res = await route.fetch().catch(() => null);
        if (!res) return route.abort('connectionrefused');
        await route.fulfill({ response: res, headers: { ...res.headers(), 'access-control-allow-origin': '*' } });
      });
      await page.reload();
      const pill = page.getByTestId('price-pill');
      await pill.getByText('€87,000').waitFor();
      const line = page.getByRole('complementary', { name: 'Sidebar' });
      await line.getByText('▼ -2.3%').waitFor();
      await page.screenshot({ path: `${SHOTS}frame-1280-price.png` });
    } finally {
      await prices?.close();
    }
  });

  it('takes the scrolled look past 4 px; the account menu closes on Escape and on a press outside', async () => {
    const { page } = await h.open('/goals', { localStorage: onboarded });
    const header = page.locator('header');
    await header.getByRole('heading', { level: 1, name: 'Goals' }).waitFor();
    await page.evaluate(() => {
      document.getElementById('content')!.style.minHeight = '3000px';
    });
    await page.evaluate(() => window.scrollTo(0, 4));
    await page.waitForTimeout(50);
    expect(await header.getAttribute('data-scrolled')).toBeNull();
    await page.evaluate(() => window.scrollTo(0, 5));
    await page.waitForFunction(() => document.querySelector('header')?.hasAttribute('data-scrolled'));

    const avatar = header.getByRole('button', { name: 'Account' });
    const menu = page.getByRole('menu', { name: 'Account' });
    await avatar.click();
    await menu.getByText('Ada Lovelace').waitFor();
    await page.keyboard.press('Escape');
    await menu.waitFor({ state: 'detached' });
    await avatar.click();
    await menu.waitFor();
    await page.mouse.click(600, 500);
    await menu.waitFor({ state: 'detached' });
    await avatar.click();
    await menu.getByRole('menuitem', { name: 'Manage account' }).click();
    await header.getByRole('heading', { level: 1, name: 'Profile' }).waitFor();
    // going to a section scrolls back to the top
    expect(await page.evaluate(() => window.scrollY)).toBe(0);
  });

  it('reminds to back up a Document that holds something; "Back up now" opens settings, × hides it for 30 days', async () => {
    const data = emptyData('2026-12-01T10:00:00.000Z');
    Object.assign(data.settings, { onboardingCompleted: true, displayName: 'Ada' });
    data.wallet = { ...data.wallet, mode: 'manual', balanceBtc: 0.5 };
    const store = seededStore(data);
    const { page } = await h.open('/overview', { localStorage: store });
    const banner = page.getByRole('region', { name: 'Backup reminder' });
    await banner.getByText('Your data lives only on this computer.').waitFor();
    await page.screenshot({ path: `${SHOTS}banner-1280.png` });
    await banner.getByRole('button', { name: 'Back up now' }).click();
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
    await banner.getByRole('button', { name: 'Dismiss' }).click();
    await banner.waitFor({ state: 'detached' });
    const stored = Number(await page.evaluate(() => localStorage.getItem('vantrel.backupNudgeDismissed')));
    expect(Math.abs(Date.now() - stored)).toBeLessThan(60_000);
    await page.reload();
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
    expect(await banner.count()).toBe(0);
  });
});
