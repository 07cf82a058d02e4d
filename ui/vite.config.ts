import { defineConfig } from 'vitest/config';
import type { Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { PAGES } from './pages';

// Unit tests run in a zone with daylight saving so the date code's DST paths run;
// VANTREL_TEST_TZ picks another one.
if (process.env.VITEST) process.env.TZ = process.env.VANTREL_TEST_TZ ?? 'America/New_York';

/**
 * Every page is the same page but for the script it starts: each <key>.html is
 * written from shell/entries/page.html with its entry from PAGES, instead of
 * being kept as a copy of its own.
 */
function pagesFromTemplate(): Plugin {
  const entries = new Map(Object.entries(PAGES).map(([key, entry]) => [resolve(__dirname, `${key}.html`), entry]));
  const template = () => readFileSync(resolve(__dirname, 'shell/entries/page.html'), 'utf8');
  return {
    name: 'vantrel-pages',
    enforce: 'pre',
    resolveId: (id) => (entries.has(id) ? id : null),
    load(id) {
      const entry = entries.get(id);
      return entry === undefined ? null : template().replace('%ENTRY%', entry);
    },
  };
}

export default defineConfig({
  root: __dirname,
  publicDir: 'assets',
  base: '/',
  plugins: [react(), pagesFromTemplate()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    rollupOptions: {
      input: Object.fromEntries(Object.keys(PAGES).map((p) => [p, resolve(__dirname, `${p}.html`)])),
    },
  },
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**', 'e2e/**', '**/.*/**'],
    setupFiles: ['./test-setup.ts'],
  },
});
