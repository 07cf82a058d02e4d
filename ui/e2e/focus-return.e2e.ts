// Keyboard focus after a panel, a form or a native file dialog goes away: it
// lands back on the control that opened it, never on the page. Each case opens
// its thing from the keyboard, ends it as a keyboard user would, and names the
// control that must hold focus afterwards. The desktop code paths (native file
// dialogs) run against the host stand-in, whose dialogs answer "cancelled".
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { emptyData, type Document } from '../data/schema';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { seededStore, startHarness, type Harness } from './harness';
import { useHostStandIn } from './host';

const DRAFT_KEY = 'vantrel.web.onboarding.v3';
const ACCOUNTS_STEP = 17;

let h: Harness;
let prices: PriceServer;
beforeAll(async () => {
  [h, prices] = await Promise.all([startHarness(), startPrices({ prices: fullPrices(100_000) })]);
});
afterAll(async () => {
  await Promise.all([h?.close(), prices?.close()]);
});

function onboarded(): Document {
  const data = emptyData('2026-01-01T10:00:00.000Z');
  data.settings.onboardingCompleted = true;
  data.settings.displayName = 'Ada';
  return data;
}

const envelope = (data: Document) =>
  JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: data.meta.createdAt, data });

/** What holds focus: a short description of the active element. */
function focused(page: Page): Promise<string> {
  return page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return 'page';
    const name = el.getAttribute('aria-label') ?? el.textContent?.trim() ?? '';
    return `${el.tagName.toLowerCase()}:${name}`;
  });
}

async function press(page: Page, name: string | RegExp, key = 'Enter') {
  const b = page.getByRole('button', { name, exact: typeof name === 'string' }).first();
  await b.focus();
  await page.keyboard.press(key);
}

interface Case {
  what: string;
  path: string;
  /** The page runs with the host stand-in: its state file, or null for a first run. */
  host?: Document | null;
  seed?: Record<string, string>;
  /** Session-storage entries (the onboarding draft). */
  session?: Record<string, string>;
  act: (page: Page) => Promise<void>;
  /** Where focus must end up, as `focused` describes it. */
  expected: string;
}

const CASES: Case[] = [
  {
    what: 'restore box Cancel on the welcome page',
    path: '/welcome',
    async act(page) {
      await press(page, 'Restore backup Vantrel file');
      await page.getByLabel('Backup passphrase').waitFor();
      await press(page, 'Cancel');
    },
    expected: 'button:Restore backup Vantrel file',
  },
  {
    what: 'a cancelled file dialog of the restore box',
    path: '/welcome',
    host: null,
    async act(page) {
      await press(page, 'Restore backup Vantrel file');
      await page.getByLabel('Backup passphrase').fill('correct horse');
      await page.getByLabel('Backup passphrase').press('Enter');
      await page.getByRole('button', { name: 'Choose backup file' }).waitFor();
    },
    expected: 'input:',
  },
  {
    what: 'the notifications panel closed with Escape',
    path: '/goals',
    seed: seededStore(onboarded()),
    async act(page) {
      await page.getByRole('heading', { level: 1, name: 'Goals' }).waitFor();
      await page.locator('header').getByRole('button', { name: 'Notifications' }).focus();
      await page.keyboard.press('Enter');
      const panel = page.getByRole('dialog', { name: 'Notifications' });
      await panel.getByText('No notifications yet').waitFor();
      await page.keyboard.press('Escape');
      await panel.waitFor({ state: 'detached' });
    },
    expected: 'button:Notifications',
  },
  {
    what: 'a saved transaction',
    path: '/spending',
    seed: seededStore(onboarded()),
    async act(page) {
      await press(page, '+ Add transaction');
      const form = page.getByRole('dialog', { name: 'New transaction' });
      await form.getByLabel('AMOUNT').fill('4.50');
      await form.getByLabel('MERCHANT').fill('Corner Cafe');
      await form.getByLabel('MERCHANT').press('Enter');
      await form.waitFor({ state: 'detached' });
      await page.getByRole('table').getByText('Corner Cafe').waitFor();
    },
    expected: 'button:+ Add transaction',
  },
  {
    what: 'a cancelled save dialog of the backup',
    path: '/settings',
    host: onboarded(),
    async act(page) {
      await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
      await press(page, /^Back up Vantrel/);
      const dialog = page.getByRole('dialog', { name: 'Back up Vantrel' });
      await dialog.getByLabel('Passphrase (min 8 characters)').fill('correct horse');
      await dialog.getByLabel('Confirm passphrase').fill('correct horse');
      await press(page, 'Choose where to save');
      await dialog.getByRole('button', { name: 'Choose where to save' }).and(page.locator(':enabled')).waitFor();
    },
    expected: 'button:Choose where to save',
  },
  {
    what: 'Enter in the balance field of the onboarding accounts step',
    path: '/onboarding',
    session: {
      [DRAFT_KEY]: JSON.stringify({ name: 'Ada', currency: 'USD', denom: 'sats' }),
      [`${DRAFT_KEY}.idx`]: String(ACCOUNTS_STEP),
      [`${DRAFT_KEY}.ts`]: String(Date.now()),
    },
    async act(page) {
      await press(page, '+ Add an account');
      await page.getByLabel('Account name').fill('Ally Savings');
      await page.getByLabel('Balance').fill('3000');
      await page.getByLabel('Balance').press('Enter');
      await page.getByRole('list', { name: 'Your accounts' }).getByText('Ally Savings').waitFor();
    },
    expected: 'button:+ Add an account',
  },
];

describe('focus goes back to the opener', () => {
  it.each(CASES)('$what', async (c) => {
    const { page } = await h.open(c.path, {
      localStorage: c.seed,
      sessionStorage: c.session,
      config: prices.config,
      setup:
        c.host === undefined ? undefined : (ctx) => useHostStandIn(ctx, { state: c.host ? envelope(c.host) : null }),
    });
    await c.act(page);
    // whatever re-renders after the close has run
    await page.waitForTimeout(150);
    expect(await focused(page)).toBe(c.expected);
  });
});
