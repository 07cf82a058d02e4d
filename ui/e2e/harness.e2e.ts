import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startHarness, type Harness } from './harness';
import { normaliseAssetPath } from './static-server';

let h: Harness;
beforeAll(async () => {
  h = await startHarness();
});
afterAll(async () => {
  await h?.close();
});

describe('served pages', () => {
  it.each([
    ['/', 'index.html'],
    ['/goals/', 'goals'],
    ['/a%20b', 'a b'],
    ['', 'index.html'],
  ])('normalises %j to %j', (raw, want) => {
    expect(normaliseAssetPath(raw)).toBe(want);
  });

  it('resolves section paths to their page and unknown paths to the entry page', async () => {
    for (const [path, page] of [
      ['/goals', '/goals.html'],
      ['/goals/', '/goals.html'],
      ['/nowhere/at/all', '/index.html'],
    ]) {
      const res = await fetch(h.baseUrl + path);
      const want = await fetch(h.baseUrl + page);
      expect(res.status).toBe(200);
      expect(await res.text()).toBe(await want.text());
    }
  });

  it('opens the entry page in Chromium with the app title and blocks outside hosts', async () => {
    const { page } = await h.open('/');
    // the root page hands a first run on to the welcome page
    await page.waitForURL('**/welcome');
    await page.waitForLoadState('load');
    expect(await page.title()).toBe('Vantrel');
    const outside = await page.evaluate(() =>
      fetch('https://example.invalid/').then(
        () => 'reached',
        () => 'blocked',
      ),
    );
    expect(outside).toBe('blocked');
  });
});
