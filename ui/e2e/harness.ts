// Browser end-to-end harness: the built pages served on 127.0.0.1 and opened in
// Debian's Chromium through playwright-core. Requests to any other host are
// aborted, so a test can never reach an outside service; point the app at the
// local fakes through `config`.
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { fileURLToPath } from 'node:url';
import type { AppConfig } from '../platform/config';
import { emptyData } from '../data/schema';
import type { Document, Transaction } from '../data/schema';
import { startStaticServer } from './static-server';

/** Where the page keeps its Document when it runs outside the desktop shell. */
export const STORE_KEY = 'vantrel-store-dev';

/** Local-storage entries that hold `data` as the page stored it, for `OpenOptions.localStorage`. */
export function seededStore(data: Document): Record<string, string> {
  return {
    [STORE_KEY]: JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: data.meta.createdAt, data }),
  };
}

/** An empty Document of someone past the questionnaire, called Ada, created at `createdAt`. */
export function onboardedData(createdAt: string): Document {
  const data = emptyData(createdAt);
  Object.assign(data.settings, { onboardingCompleted: true, displayName: 'Ada' });
  return data;
}

/** A transaction to seed: what a test sets, the rest filled in as a typed one would be. */
export type Seed = Pick<Transaction, 'date' | 'merchant' | 'amountUsd' | 'category'> & Partial<Transaction>;

/** `seeds` as stored transactions, in order: ids seed-0000…, priced at 50,000 dollars a bitcoin. */
export function seededTransactions(seeds: readonly Seed[]): Transaction[] {
  return seeds.map((t, i) => ({
    id: `seed-${String(i).padStart(4, '0')}`,
    icon: 'other',
    note: null,
    source: 'manual',
    btcPriceUsd: 50_000,
    createdAt: `2026-01-01T10:00:00.${String(i % 1000).padStart(3, '0')}Z`,
    updatedAt: '2026-01-01T10:00:00.000Z',
    ...t,
  }));
}

/** The Document the page has stored in local storage; fails the test when there is none. */
export async function storedData(page: Page): Promise<Document> {
  const text = await page.evaluate((k) => localStorage.getItem(k), STORE_KEY);
  if (text === null) throw new Error('the page has stored no Document');
  return (JSON.parse(text) as { data: Document }).data;
}

export interface OpenOptions {
  /** Overrides injected as window.__VANTREL_CONFIG__ before any page script. */
  config?: Partial<AppConfig>;
  /** Local-storage entries set before any page script (only on the first load of the context). */
  localStorage?: Record<string, string>;
  /** Session-storage entries set before the first page of the context loads. */
  sessionStorage?: Record<string, string>;
  viewport?: { width: number; height: number };
  /** Fixed clock (ms since epoch) for Date inside the page. */
  now?: number;
  /** Runs on the new context before the page opens (init scripts of a test's own). */
  setup?: (context: BrowserContext) => Promise<void>;
}

export interface Harness {
  baseUrl: string;
  browser: Browser;
  /** A fresh browser context (own storage) with a page opened at `path`. */
  open(path: string, opts?: OpenOptions): Promise<{ page: Page; context: BrowserContext }>;
  close(): Promise<void>;
}

const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

function isLocal(url: string): boolean {
  try {
    const u = new URL(url);
    if (u.protocol === 'data:' || u.protocol === 'blob:' || u.protocol === 'about:') return true;
    return u.hostname === '127.0.0.1' || u.hostname === 'localhost' || u.hostname === '[::1]';
  } catch {
    return false;
  }
}

export async function startHarness(): Promise<Harness> {
  const dist = fileURLToPath(new URL('../dist', import.meta.url));
  const server = await startStaticServer(dist);
  // playwright gives each launch a fresh, empty profile of its own
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    args: CHROMIUM_ARGS,
  });
  const contexts: BrowserContext[] = [];

  return {
    baseUrl: server.url,
    browser,
    async open(path, opts = {}) {
      const context = await browser.newContext({ viewport: opts.viewport ?? { width: 1280, height: 820 } });
      contexts.push(context);
      await context.route('**/*', (route) =>
        isLocal(route.request().url()) ? route.continue() : route.abort('blockedbyclient'),
      );
      if (opts.config) {
        await context.addInitScript((c) => {
          (window as unknown as { __VANTREL_CONFIG__: unknown }).__VANTREL_CONFIG__ = c;
        }, opts.config);
      }
      if (opts.localStorage) {
        await context.addInitScript((entries) => {
          const flag = '__vantrel_e2e_seeded';
          if (sessionStorage.getItem(flag)) return;
          sessionStorage.setItem(flag, '1');
          for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
        }, opts.localStorage);
      }
      if (opts.sessionStorage) {
        await context.addInitScript((entries) => {
          const flag = '__vantrel_e2e_session_seeded';
          if (sessionStorage.getItem(flag)) return;
          sessionStorage.setItem(flag, '1');
          for (const [k, v] of Object.entries(entries)) sessionStorage.setItem(k, v);
        }, opts.sessionStorage);
      }
      if (opts.now !== undefined) {
        await context.addInitScript((t) => {
          const RealDate = Date;
          const offset = t - RealDate.now();
          class FixedDate extends RealDate {
            constructor(...args: unknown[]) {
              if (args.length === 0) super(RealDate.now() + offset);
              else super(...(args as [number]));
            }
            static now() {
              return RealDate.now() + offset;
            }
          }
          (globalThis as unknown as { Date: DateConstructor }).Date = FixedDate as unknown as DateConstructor;
        }, opts.now);
      }
      await opts.setup?.(context);
      const page = await context.newPage();
      await page.goto(server.url + path);
      return { page, context };
    },
    async close() {
      for (const c of contexts) await c.close().catch(() => {});
      await browser.close();
      await server.close();
    },
  };
}

/**
 * Opens `path` in a context of its own whose stand-in host answers store_load
 * with `storeText` at once, so the page takes the desktop code path (the
 * state-file provider), and measures from that answer to the first element
 * matching `drawn`. With `timings` the page records its own timings in
 * `window.__vantrelTimings`. For benchmarks: nothing else of the host is there.
 */
export async function openFromStoredText(
  h: Harness,
  path: string,
  storeText: string,
  drawn: string,
  { timings = false } = {},
): Promise<{ page: Page; context: BrowserContext; ms: number }> {
  const context = await h.browser.newContext({ viewport: { width: 1280, height: 820 } });
  await context.route('**/*', (route) =>
    route.request().url().startsWith(h.baseUrl) ? route.continue() : route.abort(),
  );
  await context.addInitScript(
    ([store, selector, withTimings]: [string, string, boolean]) => {
      const w = window as unknown as Record<string, unknown>;
      const marks: Record<string, number> = {};
      w.__benchMarks = marks;
      if (withTimings) w.__vantrelTimings = [];
      w.webkit = {
        messageHandlers: {
          vantrel: {
            postMessage: async ({ cmd }: { cmd: string }) => {
              if (cmd === 'store_load') {
                marks.loaded = performance.now();
                return { ok: store };
              }
              if (cmd === 'store_save') return { ok: null };
              return { err: 'not available in the benchmark' };
            },
          },
        },
      };
      new MutationObserver((_, obs) => {
        if (document.querySelector(selector)) {
          marks.drawn = performance.now();
          obs.disconnect();
        }
      }).observe(document, { childList: true, subtree: true });
    },
    [storeText, drawn, timings] as [string, string, boolean],
  );
  const page = await context.newPage();
  await page.goto(`${h.baseUrl}${path}`);
  await page.locator(drawn).first().waitFor({ timeout: 60_000 });
  const marks = await page.evaluate(
    () => (window as unknown as { __benchMarks: { loaded?: number; drawn?: number } }).__benchMarks,
  );
  if (marks.loaded === undefined || marks.drawn === undefined)
    throw new Error('the page was not drawn from store_load');
  return { page, context, ms: marks.drawn - marks.loaded };
}
