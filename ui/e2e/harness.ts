// Browser end-to-end harness: the built pages served on 127.0.0.1 and opened in
// Debian's Chromium through playwright-core. Requests to any other host are
// aborted, so a test can never reach an outside service; point the app at the
// local fakes through `config`.
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { fileURLToPath } from 'node:url';
import type { AppConfig } from '../platform/config';
import type { Document } from '../data/schema';
import { startStaticServer } from './static-server';

/** Where the page keeps its Document when it runs outside the desktop shell. */
export const STORE_KEY = 'vantrel-store-dev';

/** Local-storage entries that hold `data` as the page stored it, for `OpenOptions.localStorage`. */
export function seededStore(data: Document): Record<string, string> {
  return {
    [STORE_KEY]: JSON.stringify({ format: 'vantrel-store', version: 2, exportedAt: data.meta.createdAt, data }),
  };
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
