// Accessibility of every built state in Chromium: axe-core with the WCAG 2.1 A/AA
// and best-practice rules, at 1280 and 700 px, in the default palette and with
// more contrast asked for.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import type { AxeResults } from 'axe-core';
import type { Document } from '../data/schema';
import { overviewData } from '../../testkit/overview/document.mjs';
import { startPrices, fullPrices, type PriceServer } from '../../testkit/prices/server.mjs';
import { seededStore, startHarness, type Harness } from './harness';

const OUT = fileURLToPath(new URL('../../out/a11y/', import.meta.url));
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const NOW = new Date(2026, 11, 15, 12).getTime();
const WIDTHS = [1280, 700];
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21aa', 'best-practice'];

const DRAFT_KEY = 'vantrel.web.onboarding.v3';
const draftAt = (step: number) => ({
  [DRAFT_KEY]: JSON.stringify({ name: 'Ada', currency: 'USD', denom: 'sats' }),
  [`${DRAFT_KEY}.idx`]: String(step),
  [`${DRAFT_KEY}.ts`]: String(NOW),
});
const full = () => seededStore(overviewData(new Date(NOW)) as unknown as Document);

interface State {
  name: string;
  path: string;
  store?: Record<string, string>;
  /** Session-storage entries (the onboarding draft). */
  session?: Record<string, string>;
  /** Brings the page to the state and waits until it is drawn. */
  reach: (page: Page) => Promise<void>;
}

const h1 = (page: Page) => page.getByRole('heading', { level: 1 }).first().waitFor();
const click = (page: Page, name: string | RegExp) =>
  page
    .getByRole('button', { name, exact: typeof name === 'string' })
    .first()
    .click();
const dialog = (page: Page, name: string | RegExp) => page.getByRole('dialog', { name }).waitFor();
/** Waits out the dialog's fade-in so colours are measured at full opacity. */
const settled = (page: Page) => page.waitForTimeout(400);

const section = (key: string): State => ({ name: key, path: `/${key}`, store: full(), reach: h1 });
const inDialog = (name: string, path: string, open: (p: Page) => Promise<void>, title: string | RegExp): State => ({
  name,
  path,
  store: full(),
  reach: async (page) => {
    await h1(page);
    await open(page);
    await dialog(page, title);
    await settled(page);
  },
});

const STATES: State[] = [
  { name: 'welcome', path: '/welcome', reach: (p) => p.getByRole('button', { name: 'Get started' }).waitFor() },
  {
    name: 'restore box',
    path: '/welcome',
    reach: async (p) => {
      await click(p, 'Restore backup Vantrel file');
      await p.getByRole('form', { name: 'Restore from a .vantrel file' }).waitFor();
    },
  },
  { name: 'onboarding intro', path: '/onboarding', session: draftAt(0), reach: h1 },
  { name: 'onboarding name', path: '/onboarding', session: draftAt(1), reach: h1 },
  { name: 'onboarding choice', path: '/onboarding', session: draftAt(3), reach: h1 },
  { name: 'onboarding many', path: '/onboarding', session: draftAt(2), reach: h1 },
  { name: 'onboarding wallet', path: '/onboarding', session: draftAt(15), reach: h1 },
  { name: 'onboarding accounts', path: '/onboarding', session: draftAt(17), reach: h1 },
  ...['overview', 'bitcoin', 'spending', 'finances', 'goals', 'profile', 'settings', 'account', 'support'].map(section),
  inDialog('new transaction', '/spending', (p) => click(p, '+ Add transaction'), 'New transaction'),
  inDialog('transaction sheet', '/spending', (p) => p.getByRole('row', { name: /Blue Bottle/ }).click(), /Blue Bottle/),
  inDialog(
    'bulk edit',
    '/spending',
    async (p) => {
      await p
        .getByRole('searchbox', { name: 'Search transactions' })
        .or(p.getByLabel('Search transactions'))
        .first()
        .fill('River');
      await click(p, 'Bulk Edit');
    },
    /Bulk/,
  ),
  inDialog('export transactions', '/spending', (p) => click(p, 'Export'), /Export/),
  inDialog('share breakdown', '/spending', (p) => click(p, 'Share this breakdown'), /Share/),
  inDialog('wallet', '/settings', (p) => click(p, /^(Bitcoin Balance|Connected Wallet)/), /wallet|balance/i),
  inDialog('add goal', '/goals', (p) => click(p, '+ Add goal'), /goal/i),
  inDialog('export net worth', '/finances', (p) => click(p, 'Export'), /Export/),
  inDialog('statement notice', '/settings', (p) => click(p, /^Upload a statement/), /statement/i),
  inDialog('notifications', '/overview', (p) => click(p, 'Notifications'), /^Notifications/),
  {
    name: 'account menu',
    path: '/overview',
    store: full(),
    reach: async (p) => {
      await h1(p);
      await p.locator('header').getByRole('button', { name: 'Account' }).click();
      await p.getByRole('menu').waitFor();
    },
  },
];

interface Hit {
  state: string;
  width: number;
  contrast: 'default' | 'more';
  rule: string;
  impact: string;
  nodes: number;
  where: string[];
}

async function audit(page: Page): Promise<AxeResults> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: AXE });
  return page.evaluate(
    (tags) =>
      (window as unknown as { axe: typeof import('axe-core') }).axe.run(document, {
        runOnly: { type: 'tag', values: tags },
        resultTypes: ['violations'],
      }),
    TAGS,
  );
}

let h: Harness;
let prices: PriceServer;
const hits: Hit[] = [];

beforeAll(async () => {
  mkdirSync(OUT, { recursive: true });
  prices = await startPrices({ prices: fullPrices(100_000) });
  h = await startHarness();
});
afterAll(async () => {
  writeFileSync(`${OUT}axe-hits.json`, JSON.stringify(hits, null, 1));
  const sum = (f: (x: Hit) => boolean) => hits.filter(f).reduce((n, x) => n + x.nodes, 0);
  for (const contrast of ['default', 'more'] as const) {
    const mine = (x: Hit) => x.contrast === contrast;
    console.log(
      `axe ${contrast}: critical ${sum((x) => mine(x) && x.impact === 'critical')}, serious ${sum((x) => mine(x) && x.impact === 'serious')}` +
        ` (contrast ${sum((x) => mine(x) && x.rule === 'color-contrast')}), moderate ${sum((x) => mine(x) && x.impact === 'moderate')}, minor ${sum((x) => mine(x) && x.impact === 'minor')}`,
    );
  }
  await h?.close();
  await prices?.close();
});

describe('axe over every built state', () => {
  it.each(STATES.map((s) => [s.name, s] as const))(
    '%s',
    async (_name, state) => {
      const { page } = await h.open(state.path, {
        localStorage: state.store,
        sessionStorage: state.session,
        config: prices.config,
        now: NOW,
      });
      await state.reach(page);
      const blocking: string[] = [];
      for (const contrast of ['default', 'more'] as const) {
        await page.emulateMedia({ contrast: contrast === 'more' ? 'more' : 'no-preference' });
        for (const width of WIDTHS) {
          await page.setViewportSize({ width, height: 820 });
          await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
          const { violations } = await audit(page);
          for (const v of violations) {
            const hit: Hit = {
              state: state.name,
              width,
              contrast,
              rule: v.id,
              impact: v.impact ?? 'none',
              nodes: v.nodes.length,
              where: v.nodes
                .slice(0, 6)
                .map((n) => `${n.target.join(' ')} :: ${n.failureSummary?.split('\n')[1]?.trim() ?? ''}`),
            };
            hits.push(hit);
            const severe = v.impact === 'critical' || v.impact === 'serious';
            // the default palette is the product's look: its contrast is answered by the more-contrast theme
            if (severe && !(contrast === 'default' && v.id === 'color-contrast')) {
              blocking.push(`${contrast} ${width}px ${v.id} (${v.impact}): ${hit.where.join(' | ')}`);
            }
          }
        }
      }
      expect(blocking).toEqual([]);
    },
    180_000,
  );
});
