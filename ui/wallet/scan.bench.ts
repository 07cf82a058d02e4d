// @vitest-environment node
// Wall time of wallet scans against the fake Esplora service answering each
// request after 50 ms, each next to the bound ceil(requests / 4) x 50 ms that
// four requests in flight allow: the same wallet with 300 used receive
// addresses as a zpub (four kinds of script scanned) and as its output
// descriptor (one kind), and a 2-of-3 multisig descriptor with 300 used
// receive addresses, whose derivation costs three keys and a sort per index.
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
import { parseDescriptor } from './descriptor';
import { descriptorAddressBook } from './descriptorAddresses';
import { MAX_IN_FLIGHT, setMempoolEndpoint } from './esplora';
import { fetchXpubBalanceDerived } from './scan';
import {
  ABANDON_FINGERPRINT,
  BIP84_ACCOUNT_XPUB,
  BIP84_ZPUB,
  DESC_XPUB_A,
  DESC_XPUB_B,
  DESC_XPUB_C,
} from './vectors.fixture';

setMaxListeners(0);
const LATENCY_MS = 50;
const USED = 300;
const DESCRIPTOR = `wpkh([${ABANDON_FINGERPRINT}/84h/0h/0h]${BIP84_ACCOUNT_XPUB}/<0;1>/*)`;
const MULTISIG = `wsh(sortedmulti(2,${[DESC_XPUB_A, DESC_XPUB_B, DESC_XPUB_C].map((k) => `${k}/<0;1>/*`).join(',')}))`;
let server: ChildProcess;
let base = '';

async function control(body: object): Promise<void> {
  const res = await fetch(`${base}/__control`, { method: 'POST', body: JSON.stringify(body) });
  if (!res.ok) throw new Error(`control ${res.status}`);
}

async function requestCount(): Promise<number> {
  return ((await (await fetch(`${base}/__control/stats`)).json()) as { requests: number }).requests;
}
const runs: Array<{ name: string; ms: number; requests: number }> = [];

function used(at: (i: number) => string): Array<[string, ReturnType<typeof stats>]> {
  return Array.from({ length: USED }, (_, i) => [at(i), stats({ funded: 1_000 })]);
}

beforeAll(async () => {
  const zpub = addressBook(BIP84_ZPUB);
  const parsed = parseDescriptor(MULTISIG);
  if (!parsed.ok) throw new Error(parsed.message);
  const multisig = descriptorAddressBook(parsed.descriptor);
  const addresses = Object.fromEntries([...used((i) => zpub('p2wpkh', 0, i)), ...used((i) => multisig(0, i))]);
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
    console.log(
      `${r.name}: ${r.requests} requests, ${r.ms.toFixed(0)} ms; bound ${bound} ms; ratio ${(r.ms / bound).toFixed(3)}`,
    );
  }
});

// One scan, timed and counted; the total must be every used address's 1,000 sats.
async function scan(name: string, key: string): Promise<void> {
  const before = await requestCount();
  const t = performance.now();
  const r = await fetchXpubBalanceDerived(key);
  const ms = performance.now() - t;
  runs.push({ name, ms, requests: (await requestCount()) - before });
  if (r.satsConfirmed !== USED * 1_000) throw new Error(`${name}: wrong total ${r.satsConfirmed}`);
}

const once3 = { iterations: 3, time: 0, warmupIterations: 0, warmupTime: 0 };

describe(`${USED} used receive addresses, ${LATENCY_MS} ms per request`, () => {
  bench('zpub (fetchXpubBalanceDerived)', () => scan('zpub', BIP84_ZPUB), once3);
  bench('the same wallet as wpkh descriptor', () => scan('wpkh descriptor', DESCRIPTOR), once3);
  bench('2-of-3 wsh(sortedmulti) descriptor', () => scan('2-of-3 multisig', MULTISIG), once3);
});
