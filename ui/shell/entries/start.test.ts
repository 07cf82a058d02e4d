// Inside the desktop shell a page's cache uses the state file through the
// host's commands, and its start-up routes coreFetch through the native HTTP facility.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { toExport } from '../../data/envelope';
import { emptyData } from '../../data/schema';

type Msg = { cmd: string; args: Record<string, unknown> };
type W = { webkit?: unknown };

afterEach(() => {
  delete (globalThis as W).webkit;
  vi.resetModules();
});

describe('a page inside the desktop shell', () => {
  it('loads from store_load, saves through store_save and fetches natively', async () => {
    const stored = emptyData('2025-05-05T00:00:00.000Z');
    stored.settings.displayName = 'Ada';
    const sent: Msg[] = [];
    const body = btoa(JSON.stringify({ bitcoin: { usd: 101_000 } }));
    let reads = 0;
    (globalThis as W).webkit = {
      messageHandlers: {
        vantrel: {
          postMessage: async (m: Msg) => {
            sent.push(m);
            switch (m.cmd) {
              case 'store_load':
                return { ok: JSON.stringify(toExport(stored)) };
              case 'http:fetch':
                return { ok: 7 };
              case 'http:send':
                return {
                  ok: {
                    status: 200,
                    statusText: 'OK',
                    url: m.args.url,
                    headers: [['content-type', 'application/json']],
                  },
                };
              case 'http:read_body':
                return { ok: reads++ === 0 ? { data: body, done: false } : { done: true } };
              default:
                return { ok: null };
            }
          },
        },
      },
    };
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      await import('./start');
      const data = await import('../../data/cache');
      const { coreFetch } = await import('../../market/fetch');
      await data.ready();
      expect(data.provider.kind()).toBe('json-file');
      expect(data.cache.data.settings.displayName).toBe('Ada');

      await data.provider.settings.patch({ displayName: 'Grace' });
      await vi.advanceTimersByTimeAsync(300);
      const save = sent.find((m) => m.cmd === 'store_save');
      expect(JSON.parse(String(save?.args.json)).data.settings.displayName).toBe('Grace');

      const res = await coreFetch('https://prices.test/x', { revalidate: 60 });
      expect(res.status).toBe(200);
      expect(await res.json()).toEqual({ bitcoin: { usd: 101_000 } });
      const fetchMsg = sent.find((m) => m.cmd === 'http:fetch');
      expect(fetchMsg?.args).toMatchObject({ method: 'GET', url: 'https://prices.test/x' });
      expect(JSON.stringify(fetchMsg?.args)).not.toContain('revalidate');
    } finally {
      vi.useRealTimers();
    }
  });
});
