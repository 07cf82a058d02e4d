import { defineConfig } from 'vitest/config';

// Browser end-to-end tests: real Chromium against the built pages (ui/dist).
export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.e2e.ts'],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
    // polls wait on the page's own timers and fetches; a loaded machine can take longer than the default second
    expect: { poll: { timeout: 10_000 } },
  },
});
