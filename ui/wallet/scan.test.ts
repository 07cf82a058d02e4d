// @vitest-environment node
import { setMaxListeners } from 'node:events';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startEsplora, stats, fixtureAddresses, FIXTURES, type FakeEsplora } from '../../testkit/esplora/server.mjs';
import { setFetchTransport, webTransport, type CoreFetchOptions, type CoreResponse } from '../market/fetch';
import { addressBook } from './derive';
import { parseDescriptor } from './descriptor';
import { descriptorAddressBook } from './descriptorAddresses';
import { descriptorChecksum } from './descriptorChecksum';
import { LOOKUP_TIMING, requestLimiter, setMempoolEndpoint } from './esplora';
import { fetchXpubBalanceDerived, type ScanPosition } from './scan';
import {
  ABANDON_FINGERPRINT,
  BIP84_ACCOUNT_XPUB,
  BIP84_ZPUB,
  BIP86_XPUB,
  DESC_XPUB_A,
  DESC_XPUB_B,
  DESC_XPUB_C,
} from './vectors.fixture';

// every waiting lookup listens to its scan's signal; Node warns past 10 listeners
setMaxListeners(0);
// real HTTP on a shared machine: allow for a slow round trip
vi.setConfig({ testTimeout: 30_000 });

let es: FakeEsplora;
let A: string;
let B: string;
const zpubAt = addressBook(BIP84_ZPUB);
const defaults = { ...LOOKUP_TIMING };

beforeAll(async () => {
  es = await startEsplora();
  A = es.root('/a/api');
  B = es.root('/b/api');
});
afterAll(() => es.close());
beforeEach(() => {
  es.reset();
  setMempoolEndpoint(null);
  (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__ = { esploraRoots: [A + '/', B] };
});
afterEach(() => {
  Object.assign(LOOKUP_TIMING, defaults);
  delete (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__;
});

const addressesOf = () => es.stats().log.map((e) => e.address);

describe('scanning a wallet', () => {
  it('finishes an empty zpub wallet after one batch of 40', async () => {
    const progress: number[] = [];
    const r = await fetchXpubBalanceDerived(BIP84_ZPUB, undefined, (n) => progress.push(n));
    expect(r).toEqual({ btc: 0, satsConfirmed: 0, satsUnconfirmed: 0, txCount: 0, addressesScanned: 40 });
    expect(progress).toEqual([40]);
    expect(es.stats().requests).toBe(40);
    expect(new Set(es.stats().log.map((e) => e.root))).toEqual(new Set(['/a/api']));
  });

  it('widens the window to 100 past a find, and a find beyond that gap stays unseen', async () => {
    es.setAddresses({
      [zpubAt('p2wpkh', 0, 5)]: stats({ funded: 70_000 }),
      [zpubAt('p2wpkh', 0, 119)]: stats({ funded: 1_000_000 }),
    });
    const progress: number[] = [];
    const r = await fetchXpubBalanceDerived(BIP84_ZPUB, undefined, (n) => progress.push(n));
    expect(progress).toEqual([40, 126]);
    expect(r.addressesScanned).toBe(126);
    expect(r.satsConfirmed).toBe(70_000);
    const seen = addressesOf();
    expect(seen).toHaveLength(126);
    expect(seen).toContain(zpubAt('p2wpkh', 0, 105));
    expect(seen).not.toContain(zpubAt('p2wpkh', 0, 106));
    expect(seen).not.toContain(zpubAt('p2wpkh', 1, 20));
  });

  it('totals the published BIP84 wallet, unconfirmed amounts included, and keeps a negative one', async () => {
    es.setAddresses(fixtureAddresses('bip84'));
    const r = await fetchXpubBalanceDerived(BIP84_ZPUB);
    expect(r.satsConfirmed + r.satsUnconfirmed).toBe(FIXTURES.bip84!.balanceSats);
    expect(r.btc).toBe(0.0016);

    es.reset();
    es.setAddresses({ [zpubAt('p2wpkh', 0, 0)]: stats({ funded: 100_000, mempoolSpent: 30_000 }) });
    const spent = await fetchXpubBalanceDerived(BIP84_ZPUB);
    expect(spent).toMatchObject({ satsConfirmed: 100_000, satsUnconfirmed: -30_000, txCount: 2, btc: 0.0007 });
  });

  it('looks at all four script types of an xpub and follows each chain on its own', async () => {
    es.setAddresses(fixtureAddresses('bip86'));
    const progress: number[] = [];
    const r = await fetchXpubBalanceDerived(BIP86_XPUB, undefined, (n) => progress.push(n));
    // 4 types x 2 chains x 20, then taproot receive and change 20..100
    expect(progress).toEqual([160, 160 + 2 * 81]);
    expect(r.satsConfirmed).toBe(FIXTURES.bip86!.balanceSats);
    const prefixes = new Set(
      addressesOf()
        .slice(0, 160)
        .map((a) => (a.startsWith('bc1') ? a.slice(0, 4) : a[0])),
    );
    expect(prefixes).toEqual(new Set(['1', '3', 'bc1q', 'bc1p']));
  });
});

// The BIP84 account of the test wallet, as a node exports it, and a 2-of-3 multisig.
const BIP84_DESC = `wpkh([${ABANDON_FINGERPRINT}/84h/0h/0h]${BIP84_ACCOUNT_XPUB}/<0;1>/*)`;
const MULTI_DESC = `wsh(sortedmulti(2,${DESC_XPUB_A}/<0;1>/*,${DESC_XPUB_B}/<0;1>/*,${DESC_XPUB_C}/<0;1>/*))`;
const withChecksum = (d: string) => `${d}#${descriptorChecksum(d)}`;
function bookOf(text: string) {
  const r = parseDescriptor(text);
  if (!r.ok) throw new Error(r.message);
  return descriptorAddressBook(r.descriptor);
}

describe('scanning a descriptor', () => {
  it('finds the same balance as the same account pasted as a zpub, on its two chains only', async () => {
    es.setAddresses(fixtureAddresses('bip84'));
    const r = await fetchXpubBalanceDerived(withChecksum(BIP84_DESC));
    expect(r.satsConfirmed + r.satsUnconfirmed).toBe(FIXTURES.bip84!.balanceSats);
    expect(new Set(addressesOf().map((a) => a.slice(0, 4)))).toEqual(new Set(['bc1q']));
  });

  it.each([
    ['receive chain only', `wpkh(${BIP84_ACCOUNT_XPUB}/0/*)`, [0]],
    ['2-of-3 multisig', MULTI_DESC, [0, 1]],
  ])('walks what the descriptor names: %s', async (_name, text, chains) => {
    const at = bookOf(text);
    es.setAddresses({ [at(0, 4)]: stats({ funded: 25_000 }) });
    const r = await fetchXpubBalanceDerived(text);
    expect(r.satsConfirmed).toBe(25_000);
    // receive 0..104 after the find, change 0..19 when there is one
    expect(r.addressesScanned).toBe(105 + (chains.length - 1) * 20);
    const seen = addressesOf();
    expect(seen).toContain(at(0, 104));
    if (chains.includes(1)) expect(seen).toContain(at(1, 19));
  });

  it('refuses a descriptor it cannot watch before any lookup, with the reason', async () => {
    const xprv =
      'xprv9s21ZrQH143K3QTDL4LXw2F7HEK3wJUD2nW2nRk4stbPy6cq3jPPqjiChkVvvNKmPGJxWUtg6LnF5kejMRNNU3TGtRBeJgk33yuGBxrMPHi';
    await expect(fetchXpubBalanceDerived(`wpkh(${xprv}/0/*)`)).rejects.toThrow(/holds a private key/);
    await expect(fetchXpubBalanceDerived(`wpkh(${BIP84_ACCOUNT_XPUB}/0/*)#aaaaaaaa`)).rejects.toThrow();
    expect(es.stats().requests).toBe(0);
  });
});

describe('the gap limit', () => {
  it('a gap of 20 misses an address at index 35; a scan with a gap of 100 finds it and says where it got to', async () => {
    const at = bookOf(BIP84_DESC);
    es.setAddresses({ [at(0, 35)]: stats({ funded: 40_000 }) });
    const near = await fetchXpubBalanceDerived(BIP84_DESC);
    expect(near).toMatchObject({ satsConfirmed: 0, addressesScanned: 40 });
    expect(addressesOf()).not.toContain(at(0, 35));

    const positions: Array<ScanPosition | undefined> = [];
    const further = await fetchXpubBalanceDerived(BIP84_DESC, undefined, (_n, p) => positions.push(p), { gap: 100 });
    expect(further.satsConfirmed).toBe(40_000);
    // 100 on each chain, then receive 100..135 after the find
    expect(further.addressesScanned).toBe(236);
    expect(positions).toEqual([
      { type: 'p2wpkh', chain: 0, index: 99 },
      { type: 'p2wpkh', chain: 0, index: 135 },
    ]);
  });

  it('a wider gap also applies to an xpub, whose default stays as it was', async () => {
    es.setAddresses({ [zpubAt('p2wpkh', 1, 30)]: stats({ funded: 9_000 }) });
    expect((await fetchXpubBalanceDerived(BIP84_ZPUB)).satsConfirmed).toBe(0);
    const r = await fetchXpubBalanceDerived(BIP84_ZPUB, undefined, undefined, { gap: 50 });
    expect(r.satsConfirmed).toBe(9_000);
    // receive 0..49; change 0..49, then 50..130 (100 past the find)
    expect(r.addressesScanned).toBe(50 + 131);
  });

  it.each([0, -1, 2.5, Number.NaN, 1001])('refuses a gap of %s before any lookup', async (gap) => {
    await expect(fetchXpubBalanceDerived(BIP84_ZPUB, undefined, undefined, { gap })).rejects.toThrow(/gap limit/);
    expect(es.stats().requests).toBe(0);
  });
});

describe('lookups', () => {
  it('keeps at most 4 requests in flight, across two scans at once', async () => {
    es.latencyMs = 15;
    await Promise.all([fetchXpubBalanceDerived(BIP86_XPUB), fetchXpubBalanceDerived(BIP84_ZPUB)]);
    expect(es.stats().requests).toBe(200);
    expect(es.stats().maxInFlight).toBe(4);
    expect(requestLimiter.active).toBe(0);
  });

  it('after a 429 tries the second service 500 ms later', async () => {
    const first = zpubAt('p2wpkh', 0, 0);
    es.addRule({ root: '/a/api', address: first, status: 429, times: 1 });
    await fetchXpubBalanceDerived(BIP84_ZPUB);
    const tries = es.stats().log.filter((e) => e.address === first);
    expect(tries.map((t) => t.root)).toEqual(['/a/api', '/b/api']);
    expect(tries[1]!.at - tries[0]!.at).toBeGreaterThanOrEqual(495);
  });

  it('uses a user endpoint without its trailing slashes for every attempt', async () => {
    setMempoolEndpoint(es.root('/mine/api') + '///');
    const first = zpubAt('p2wpkh', 0, 0);
    LOOKUP_TIMING.backoffBaseMs = 5;
    es.addRule({ address: first, status: 502, times: 2 });
    await fetchXpubBalanceDerived(BIP84_ZPUB);
    expect(new Set(es.stats().log.map((e) => e.root))).toEqual(new Set(['/mine/api']));
    expect(es.stats().log.filter((e) => e.address === first)).toHaveLength(3);
  });

  it('fails after five alternating attempts with doubling waits, with the last error text', async () => {
    LOOKUP_TIMING.backoffBaseMs = 40;
    const bad = zpubAt('p2wpkh', 1, 3);
    es.addRule({ address: bad, status: 503 });
    await expect(fetchXpubBalanceDerived(BIP84_ZPUB)).rejects.toThrow(`esplora 503 from ${A} for ${bad}`);
    const tries = es.stats().log.filter((e) => e.address === bad);
    expect(tries.map((t) => t.root)).toEqual(['/a/api', '/b/api', '/a/api', '/b/api', '/a/api']);
    const waits = tries.slice(1).map((t, i) => t.at - tries[i]!.at);
    waits.forEach((w, a) => expect(w).toBeGreaterThanOrEqual(40 * 2 ** a - 5));
  });

  it('times an attempt out and reports it once every attempt has', async () => {
    Object.assign(LOOKUP_TIMING, { attemptTimeoutMs: 80, backoffBaseMs: 5 });
    const slow = zpubAt('p2wpkh', 0, 7);
    es.addRule({ address: slow, hang: true });
    const started = Date.now();
    await expect(fetchXpubBalanceDerived(BIP84_ZPUB)).rejects.toThrow(
      `esplora timed out after 0.08 s from ${A} for ${slow}`,
    );
    expect(Date.now() - started).toBeGreaterThanOrEqual(5 * 80);
    expect(es.stats().log.filter((e) => e.address === slow)).toHaveLength(5);
  });

  it('stops the rest of a failed scan so its lookups do not hold slots', async () => {
    LOOKUP_TIMING.backoffBaseMs = 5;
    es.latencyMs = 10;
    es.addRule({ address: zpubAt('p2wpkh', 0, 0), status: 500 });
    await expect(fetchXpubBalanceDerived(BIP84_ZPUB)).rejects.toThrow(/^esplora 500/);
    await new Promise((r) => setTimeout(r, 30));
    const after = es.stats().requests;
    await new Promise((r) => setTimeout(r, 100));
    expect(es.stats().requests).toBe(after);
    expect(requestLimiter.active + requestLimiter.waiting).toBe(0);
  });

  it('ends on cancellation without starting anything further', async () => {
    es.latencyMs = 20;
    const ctl = new AbortController();
    const scan = fetchXpubBalanceDerived(BIP86_XPUB, ctl.signal);
    setTimeout(() => ctl.abort(new Error('stopped')), 50);
    await expect(scan).rejects.toThrow('stopped');
    // requests already on the wire when the signal fired still reach the server
    await new Promise((r) => setTimeout(r, 30));
    const after = es.stats().requests;
    expect(after).toBeLessThanOrEqual(16);
    await new Promise((r) => setTimeout(r, 80));
    expect(es.stats().requests).toBe(after);
  });

  // A transport may lose a request or answer it only after the attempt gave
  // up; either way the attempt's slot comes back once, and the late answer is
  // not counted.
  it.each([
    ['never settles', () => new Promise<never>(() => {})],
    [
      'answers after the time-out',
      (url: string, init: CoreFetchOptions) =>
        new Promise<CoreResponse>((r) => setTimeout(() => r(webTransport(url, { ...init, signal: undefined })), 600)),
    ],
  ])('frees the slot of a request the transport %s once it times out', async (_how, lose) => {
    // long enough that only the lost request times out, even on a loaded machine
    Object.assign(LOOKUP_TIMING, { attemptTimeoutMs: 400, backoffBaseMs: 1 });
    const stuck = zpubAt('p2wpkh', 0, 1);
    es.setAddresses({ [stuck]: stats({ funded: 5_000 }) });
    let swallowed = 0;
    setFetchTransport((url, init) => {
      if (url.endsWith(stuck) && swallowed++ === 0) return lose(url, init);
      return webTransport(url, init);
    });
    try {
      const r = await fetchXpubBalanceDerived(BIP84_ZPUB);
      expect(r.addressesScanned).toBe(102 + 20);
      expect(r.satsConfirmed).toBe(5_000);
      // the retry went to the second service; a late answer is not counted twice
      // (under load the late request may reach the server before or after the retry)
      expect(
        es
          .stats()
          .log.filter((e) => e.address === stuck)
          .map((e) => e.root),
      ).toContain('/b/api');
      await new Promise((done) => setTimeout(done, 700));
      expect(requestLimiter.active + requestLimiter.waiting).toBe(0);
    } finally {
      setFetchTransport(null);
    }
  });

  it('fails a scan with an unreadable answer instead of counting it as empty', async () => {
    LOOKUP_TIMING.backoffBaseMs = 1;
    const odd = zpubAt('p2wpkh', 0, 2);
    es.addRule({ address: odd, status: 200, body: '{"chain_stats":{}}' });
    await expect(fetchXpubBalanceDerived(BIP84_ZPUB)).rejects.toThrow(`esplora unreadable answer from ${A} for ${odd}`);
  });
});
