// @vitest-environment node
// Wall time of a scan of a wallet with 300 used addresses against the fake
// Esplora service answering each request after 50 ms, next to the bound
// ceil(requests / 4) x 50 ms that four requests in flight allow.
// Run: cd ui && npx vitest bench --run wallet/scan.bench.ts
// The fake service runs in its own process, as a remote service would, so its
// work does not queue behind the scan's on one event loop.
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { setMaxListeners } from 'node:events';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, bench, describe } from 'vitest';
import { stats } from '../../testkit/esplora/server.mjs';
import { addressBook } from './derive';
import { MAX_IN_FLIGHT, setMempoolEndpoint } from './esplora';
import { fetchXpubBalanceDerived } from './scan';
import { BIP84_ZPUB } from './vectors';

setMaxListeners(0);
const LATENCY_MS = 50;
const USED = 300;
let server: ChildProcess;
let base = '';

async function control(body: object): Promise<void> {
  const res = await fetch(`${base}/__control`, { method: 'POST', body: JSON.stringify(body) });
  if (!res.ok) throw new Error(`control ${res.status}`);
}

async function requestCount(): Promise<number> {
  return ((await (await fetch(`${base}/__control/stats`)).json()) as { requests: number }).requests;
}
const runs: Array<{ ms: number; requests: number }> = [];

beforeAll(async () => {
  const at = addressBook(BIP84_ZPUB);
  const addresses = Object.fromEntries(
    Array.from({ length: USED }, (_, i) => [at('p2wpkh', 0, i), stats({ funded: 1_000 })]),
  );
  const script = fileURLToPath(new URL('../../testkit/esplora/server.mjs', import.meta.url));
  server = spawn(process.execPath, [script], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [line] = (await once(server.stdout!, 'data')) as [Buffer];
  const { port } = JSON.parse(line.toString()) as { port: number };
  base = `http://127.0.0.1:${port}`;
  await control({ latencyMs: LATENCY_MS, addresses });
  setMempoolEndpoint(`${base}/api`);
});

afterAll(async () => {
  server.kill('SIGTERM');
  for (const r of runs) {
    const bound = Math.ceil(r.requests / MAX_IN_FLIGHT) * LATENCY_MS;
    console.log(`scan: ${r.requests} requests, ${r.ms.toFixed(0)} ms; bound ${bound} ms; ratio ${(r.ms / bound).toFixed(3)}`);
  }
});

describe(`zpub with ${USED} used receive addresses, ${LATENCY_MS} ms per request`, () => {
  bench('fetchXpubBalanceDerived', async () => {
    const before = await requestCount();
    const t = performance.now();
    const r = await fetchXpubBalanceDerived(BIP84_ZPUB);
    const ms = performance.now() - t;
    runs.push({ ms, requests: (await requestCount()) - before });
    if (r.satsConfirmed !== USED * 1_000) throw new Error('wrong total');
  }, { iterations: 3, time: 0, warmupIterations: 0, warmupTime: 0 });
});
