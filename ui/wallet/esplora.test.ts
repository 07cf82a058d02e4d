// @vitest-environment node
// The endpoint check against the fake Esplora service, and a failure of the
// user's proxy reaching the scan's caller as the host worded it.
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { createServer } from 'node:net';
import { startEsplora, TIP_HEIGHT, type FakeEsplora, type Rule } from '../../testkit/esplora/server.mjs';
import { setFetchTransport } from '../market/fetch';
import { checkTipHeight, LOOKUP_TIMING, lookupAddress, type TipCheck } from './esplora';

let es: FakeEsplora;
let closedPort: number;
const defaults = { ...LOOKUP_TIMING };

beforeAll(async () => {
  es = await startEsplora();
  const s = createServer();
  await new Promise<void>((r) => s.listen(0, '127.0.0.1', r));
  closedPort = (s.address() as { port: number }).port;
  await new Promise((r) => s.close(r));
});
afterAll(() => es.close());
afterEach(() => {
  es.reset();
  setFetchTransport(null);
  Object.assign(LOOKUP_TIMING, defaults);
});

describe('checking an endpoint', () => {
  it.each<[string, () => string, Rule | null, TipCheck | 'network']>([
    ['answers its height', () => es.root('/api'), null, { ok: true, height: TIP_HEIGHT }],
    ['a trailing slash is fine', () => `${es.root('/api')}/`, null, { ok: true, height: TIP_HEIGHT }],
    ['not found', () => es.root('/api'), { address: 'tip', status: 404 }, { ok: false, reason: 'status', status: 404 }],
    [
      'a page instead of a number',
      () => es.root('/api'),
      { address: 'tip', status: 200, body: '<html>mempool</html>' },
      { ok: false, reason: 'format' },
    ],
    [
      'a negative height',
      () => es.root('/api'),
      { address: 'tip', status: 200, body: '-1' },
      { ok: false, reason: 'format' },
    ],
    ['no answer in time', () => es.root('/api'), { address: 'tip', hang: true }, { ok: false, reason: 'timeout' }],
    ['nothing listening', () => `http://127.0.0.1:${closedPort}/api`, null, 'network'],
  ])('%s', async (_, root, rule, want) => {
    if (rule) es.addRule(rule);
    const r = await checkTipHeight(root(), undefined, 300);
    if (want === 'network') expect(r).toMatchObject({ ok: false, reason: 'network', message: expect.any(String) });
    else expect(r).toEqual(want);
  });

  it('asks only for the tip, and the caller can cancel', async () => {
    es.addRule({ address: 'tip', hang: true });
    const ctl = new AbortController();
    const asked = checkTipHeight(es.root('/api'), ctl.signal, 10_000);
    setTimeout(() => ctl.abort(), 50);
    await expect(asked).rejects.toThrow();
    expect(es.stats()).toMatchObject({ tipRequests: 1, requests: 0 });
  });
});

it('a failing proxy reaches the scan as the host worded it', async () => {
  const words =
    'The proxy at 127.0.0.1:9050 does not answer. Nothing was sent without it: start the proxy or change it in Settings.';
  LOOKUP_TIMING.backoffBaseMs = 1;
  setFetchTransport(() => Promise.reject(new TypeError(words)));
  await expect(lookupAddress('bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu')).rejects.toMatchObject({ message: words });
});
