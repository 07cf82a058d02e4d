// A first run through the questionnaire in Chromium, against local fake price
// and block-explorer services; the Document lands in the local-storage store.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { mkdirSync } from 'node:fs';
import { STORE_KEY, startHarness, type Harness } from './harness';
import { startPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { startEsplora, fixtureAddresses, FIXTURES, type FakeEsplora } from '../../testkit/esplora/server.mjs';

const DRAFT_KEY = 'vantrel.web.onboarding.v3';
// 1 BTC = 50,000 dollars = 100,000 euros: two euros per dollar
const PRICES = { USD: 50000, EUR: 100000 };
const SHOTS = process.env.ONBOARDING_SHOTS;

let h: Harness;
let prices: PriceServer;
let esplora: FakeEsplora;

beforeAll(async () => {
  [h, prices, esplora] = await Promise.all([
    startHarness(),
    startPrices({ prices: PRICES }),
    startEsplora({ addresses: fixtureAddresses('bip84') }),
  ]);
  if (SHOTS) mkdirSync(SHOTS, { recursive: true });
});

afterAll(async () => {
  await Promise.all([h?.close(), prices?.close(), esplora?.close()]);
});

beforeEach(() => esplora.resetCounters());

const config = () => ({ ...prices.config, esploraRoots: [esplora.root('/a/api')] });

async function shot(page: Page, name: string) {
  if (!SHOTS) return;
  for (const width of [1280, 700]) {
    await page.setViewportSize({ width, height: 820 });
    await page.screenshot({ path: `${SHOTS}/${name}-${width}.png` });
  }
  await page.setViewportSize({ width: 1280, height: 820 });
}

const heading = (page: Page) => page.getByRole('heading', { level: 1 });
const button = (page: Page, name: string | RegExp) =>
  page.getByRole('button', { name, exact: typeof name === 'string' });
const choose = (page: Page, name: string | RegExp) =>
  page.getByRole('radio', { name }).or(page.getByRole('checkbox', { name })).first().click();

async function stored(page: Page) {
  const text = await page.evaluate((k) => localStorage.getItem(k), STORE_KEY);
  return text ? JSON.parse(text).data : null;
}

/** Answers far enough along to open straight at the wallet step. */
function draftAt(step: number) {
  return {
    [DRAFT_KEY]: JSON.stringify({ name: 'Ada', currency: 'USD', denom: 'sats' }),
    [`${DRAFT_KEY}.idx`]: String(step),
    [`${DRAFT_KEY}.ts`]: String(Date.now()),
  };
}
const WALLET_STEP = 15;

describe('onboarding', () => {
  it('walks a first run from the welcome page to the overview and stores everything', async () => {
    const { page } = await h.open('/', { config: config() });
    await page.waitForURL(/\/welcome$/);
    await button(page, 'Get started').click();
    await page.waitForURL(/\/onboarding$/);
    await expect.poll(() => heading(page).textContent()).toContain('In the next few minutes');
    await shot(page, '01-intro');
    await button(page, "Let's build it").click();

    await expect.poll(() => heading(page).textContent()).toBe('What should we call you?');
    const name = page.getByLabel('Your name');
    await name.fill('R2D2');
    await expect
      .poll(() => page.getByRole('alert').first().textContent())
      .toBe('Letters, spaces, hyphens, apostrophes only.');
    expect(await button(page, 'Continue').isDisabled()).toBe(true);
    await name.fill('  Ada ');
    await shot(page, '02-name');
    await name.press('Enter');

    await choose(page, /All of the above/);
    expect(await page.getByRole('checkbox', { checked: true }).count()).toBe(6);
    await button(page, 'Continue').click();

    await choose(page, /Before 2017/);
    await expect.poll(() => page.getByText('Quiet conviction.', { exact: false }).count()).toBe(1);
    await shot(page, '04-journey');
    await button(page, 'Continue').click();

    await choose(page, /Long-term savings/);
    await button(page, 'Continue').click();
    await choose(page, /DCA every week/);
    await button(page, 'Continue').click();
    await choose(page, /A hardware wallet/);
    await button(page, 'Continue').click();

    await choose(page, /€ EUR/);
    await shot(page, '08-currency');
    await button(page, 'Continue').click();

    await choose(page, /Sats-first/);
    await shot(page, '09-denom');
    await button(page, 'Continue').click();

    await choose(page, /Eating out/);
    await expect.poll(() => page.getByText('“Dining” becomes your category to watch.').count()).toBe(1);
    await button(page, 'Continue').click();

    await choose(page, /Vacation or travel/);
    await page.getByLabel('Target amount').fill('5000');
    await page.getByLabel('Monthly contribution (optional)').fill('200');
    await shot(page, '11-goal');
    await button(page, 'Set this goal').click();

    await expect.poll(() => heading(page).textContent()).toContain('A little about');
    await button(page, 'Skip').click();
    await shot(page, '13-notifs');
    await button(page, 'Continue').click();
    await choose(page, 'Reddit');
    await button(page, 'Continue').click();

    await expect.poll(() => heading(page).textContent()).toBe("Building Ada's Vantrel");
    if (SHOTS) {
      await page.waitForTimeout(2000);
      await shot(page, '15-building');
    }
    await expect.poll(() => heading(page).textContent(), { timeout: 10_000 }).toBe("Where's your Bitcoin stored?");
    expect(await button(page, 'Back').isDisabled()).toBe(true);
    await shot(page, '16-wallet');

    await button(page, 'Or enter your BTC amount manually →').click();
    await page.getByLabel('BTC in cold storage').fill('0.5');
    await button(page, 'Add balance').click();
    await expect.poll(() => heading(page).textContent()).toBe('Balance saved');
    await shot(page, '16-wallet-saved');
    await button(page, /^Continue/).click();

    await choose(page, /^BTC/);
    await button(page, 'Continue').click();

    await expect.poll(() => heading(page).textContent()).toBe('Add your other accounts.');
    await button(page, '+ Add an account').click();
    await page.getByLabel('Account name').fill('Ally Savings');
    await page.getByRole('radio', { name: 'Savings' }).click();
    await page.getByLabel('Balance').fill('3000');
    await button(page, 'Add account').click();
    await button(page, '+ Add a liability').click();
    await page.getByLabel('What do you owe on?').fill('Visa card');
    await page.getByLabel('Amount owed').fill('5000');
    await button(page, 'Add liability').click();
    await expect.poll(() => page.getByRole('button', { name: /^Remove / }).count()).toBe(2);
    await shot(page, '18-accounts');
    await button(page, /^Continue/).click();

    await expect.poll(() => page.getByText('NET WORTH').count()).toBe(1);
    await shot(page, '19-reveal');
    await button(page, 'Continue').click();

    await expect.poll(() => heading(page).textContent()).toBe("You're in, Ada.");
    await shot(page, '20-done');
    await button(page, /Enter Vantrel/).click();
    await page.waitForURL(/\/overview$/);

    const doc = await stored(page);
    expect(doc.settings).toMatchObject({
      displayName: 'Ada',
      wastefulName: 'Dining',
      onboardingCompleted: true,
      preferredCurrency: 'EUR',
      defaultUnit: 'btc',
      denomination: 'btc',
    });
    expect(doc.settings.onboardingAnswers.notifs.wastefulThreshold).toBe(100);
    expect(doc.goals).toHaveLength(1);
    expect(doc.goals[0]).toMatchObject({
      name: 'Vacation',
      unit: 'usd',
      type: 'vacation',
      target: 2500,
      monthly: 100,
      isPrimary: true,
    });
    expect(doc.wallet).toMatchObject({ mode: 'manual', balanceBtc: 0.5, xpub: null });
    expect(doc.snapshots).toHaveLength(1);
    expect(doc.snapshots[0]).toMatchObject({ balanceSats: 50_000_000, priceUsd: 50000 });
    expect(doc.accounts.map((a: Record<string, unknown>) => [a.name, a.type, a.balanceUsd, a.isLiability])).toEqual([
      ['Ally Savings', 'Savings', 1500, false],
      ['Visa card', 'Other', 2500, true],
    ]);
    expect(await page.evaluate((k) => [localStorage.getItem(k), sessionStorage.getItem(k)], DRAFT_KEY)).toEqual([
      null,
      null,
    ]);
    expect(esplora.stats().requests).toBe(0);

    // the next start goes straight to the overview
    await page.goto(`${h.baseUrl}/`);
    await page.waitForURL(/\/overview$/);
    await expect.poll(() => heading(page).textContent()).toContain('Ada');
  });

  it('keeps a wallet stored before the questionnaire was left, and starts at the welcome page again', async () => {
    const { page } = await h.open('/onboarding', { config: config(), sessionStorage: draftAt(WALLET_STEP) });
    await button(page, 'Or enter your BTC amount manually →').click();
    await page.getByLabel('BTC in cold storage').fill('0.25');
    await button(page, 'Add balance').click();
    await expect.poll(() => heading(page).textContent()).toBe('Balance saved');
    await page.goto(`${h.baseUrl}/`);
    await page.waitForURL(/\/welcome$/);
    expect((await stored(page)).wallet).toMatchObject({ mode: 'manual', balanceBtc: 0.25 });
    await button(page, 'Get started').click();
    await expect.poll(() => heading(page).textContent()).toBe('Balance saved');
  });

  it('resumes at the same step after a reload', async () => {
    const { page } = await h.open('/onboarding', { config: config() });
    await button(page, "Let's build it").click();
    await page.getByLabel('Your name').fill('Mary-Jo');
    await button(page, 'Continue').click();
    await choose(page, /Stack more Bitcoin/);
    await button(page, 'Continue').click();
    await expect.poll(() => heading(page).textContent()).toContain('When did you first');
    await page.reload();
    await expect.poll(() => heading(page).textContent()).toContain('When did you first');
    await button(page, 'Back').click();
    expect(await page.getByRole('checkbox', { name: /Stack more Bitcoin/ }).getAttribute('aria-checked')).toBe('true');
  });

  it('refuses a recovery phrase without asking the block explorer anything', async () => {
    const { page } = await h.open('/onboarding', { config: config(), sessionStorage: draftAt(WALLET_STEP) });
    await expect.poll(() => heading(page).textContent()).toBe("Where's your Bitcoin stored?");
    const words = 'abandon '.repeat(11) + 'about';
    await page.getByLabel('Extended public key').fill(words);
    await button(page, 'Connect wallet').click();
    await expect
      .poll(() => page.getByRole('alert').first().textContent())
      .toBe(
        'That looks like a recovery phrase. Never paste your seed words. Vantrel only needs your extended PUBLIC key (xpub/zpub).',
      );
    await shot(page, '16-wallet-phrase');
    expect(esplora.stats().requests).toBe(0);
    expect(await stored(page)).toBeNull();
  });

  it('stores nothing when a previewed key is put aside with "Use a different key"', async () => {
    const { page } = await h.open('/onboarding', { config: config(), sessionStorage: draftAt(WALLET_STEP) });
    await page.getByLabel('Extended public key').fill(FIXTURES.bip84.key);
    await button(page, 'Connect wallet').click();
    await expect.poll(() => heading(page).textContent(), { timeout: 20_000 }).toBe('Found it.');
    await expect.poll(() => page.getByText('0.0016', { exact: false }).count()).toBeGreaterThan(0);
    await shot(page, '16-wallet-confirm');
    expect(esplora.stats().requests).toBeGreaterThan(0);
    await button(page, 'Use a different key').click();
    await expect.poll(() => heading(page).textContent()).toBe("Where's your Bitcoin stored?");
    const doc = await stored(page);
    expect(doc?.wallet?.mode ?? null).toBeNull();
    expect(doc?.snapshots ?? []).toEqual([]);
  });
});
