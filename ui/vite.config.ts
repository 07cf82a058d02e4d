import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { resolve } from 'node:path';
import { PAGES } from './pages';

// Unit tests run in a zone with daylight saving so the date code's DST paths run;
// VANTREL_TEST_TZ picks another one.
if (process.env.VITEST) process.env.TZ = process.env.VANTREL_TEST_TZ ?? 'America/New_York';

export default defineConfig({
  root: __dirname,
  publicDir: 'assets',
  base: '/',
  plugins: [react()],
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
