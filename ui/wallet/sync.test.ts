// @vitest-environment node
import { setMaxListeners } from 'node:events';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startEsplora, fixtureAddresses, stats, FIXTURES, type FakeEsplora } from '../../testkit/esplora/server.mjs';
import { setNow } from '../data/clock';
import { createProvider, type StorageProvider } from '../data/provider';
import { resetBtcPrice, setBtcPrice } from '../market/spot';
import { LOOKUP_TIMING } from './esplora';
import { createWalletOperations, type WalletOperations } from './sync';
import { parseDescriptor } from './descriptor';
import { descriptorAddressBook } from './descriptorAddresses';
import { ABANDON_FINGERPRINT, BIP84_ACCOUNT_XPUB, BIP84_ZPUB, DESC_XPUB_A } from './vectors.fixture';

// every waiting lookup listens to its scan's signal; Node warns past 10 listeners
setMaxListeners(0);
// real HTTP on a shared machine: allow for a slow round trip
vi.setConfig({ testTimeout: 30_000 });

let es: FakeEsplora;
let p: StorageProvider;
let ops: WalletOperations;
const T0 = Date.parse('2026-03-01T10:00:00.000Z');
const timing = { ...LOOKUP_TIMING };

beforeAll(async () => {
  es = await startEsplora({ addresses: fixtureAddresses('bip84') });
});
afterAll(() => es.close());
beforeEach(async () => {
  es.resetCounters();
  es.clearRules();
  setNow(T0);
  resetBtcPrice();
  setBtcPrice({ usd: 64_000 });
  p = createProvider({ kind: 'local-storage', load: async () => undefined, persist: () => {} });
  await p.init();
  await p.settings.patch({ btcEndpoint: es.root('/api') + '/' });
  ops = createWalletOperations(p);
});
afterEach(() => {
  setNow(null);
  Object.assign(LOOKUP_TIMING, timing);
});

const fixtureBtc = FIXTURES.bip84!.balanceSats / 1e8;

describe('previewXpub', () => {
  it('scans at the stored endpoint, reports progress and stores nothing', async () => {
    const progress: number[] = [];
    const r = await ops.previewXpub(`\n ${BIP84_ZPUB} `, undefined, (n) => progress.push(n));
    expect(r).toEqual({ balance_btc: fixtureBtc });
    expect(progress.at(-1)).toBe(es.stats().requests);
    expect(new Set(es.stats().log.map((e) => e.root))).toEqual(new Set(['/api']));
    expect((await p.wallet.get()).mode).toBeNull();
    expect(await p.wallet.listSnapshots()).toEqual([]);
  });

  it('rejects a recovery phrase before any request', async () => {
    const phrase = Array(12).fill('abandon').join(' ');
    await expect(ops.previewXpub(phrase)).rejects.toThrow("That doesn't look like a valid xpub.");
    await expect(ops.walletSync({ xpub: phrase, balance_btc: 1 })).rejects.toThrow(
      "That doesn't look like a valid xpub.",
    );
    expect(es.stats().requests).toBe(0);
    expect(await p.wallet.get()).toMatchObject({ mode: null, xpub: null });
  });
});

describe('walletSync', () => {
  it('saves a previewed key with its balance, without scanning again, and one snapshot', async () => {
    setBtcPrice({ usd: 91_000 });
    const r = await ops.walletSync({ xpub: ` ${BIP84_ZPUB}\n`, balance_btc: 0.12345678 });
    expect(r).toEqual({ balance_btc: 0.12345678 });
    expect(es.stats().requests).toBe(0);
    const at = new Date(T0).toISOString();
    expect(await p.wallet.get()).toEqual({
      mode: 'xpub',
      xpub: BIP84_ZPUB,
      balanceBtc: 0.12345678,
      lastScanAt: at,
      updatedAt: at,
    });
    expect(await p.wallet.listSnapshots()).toEqual([
      { id: expect.any(String), ts: at, balanceSats: 12_345_678, priceUsd: 91_000 },
    ]);
  });

  it('scans a key given without a balance; before any real price the snapshot stores none, never the placeholder', async () => {
    const noPrice = createWalletOperations(p, undefined, async () => null);
    const r = await noPrice.walletSync({ xpub: BIP84_ZPUB });
    expect(r.balance_btc).toBe(fixtureBtc);
    expect(es.stats().requests).toBeGreaterThan(0);
    expect(await p.wallet.listSnapshots()).toMatchObject([
      { balanceSats: FIXTURES.bip84!.balanceSats, priceUsd: null },
    ]);
  });

  it('a re-sync asked while one runs joins it: one scan, one stored balance, its progress heard from the count so far', async () => {
    await ops.walletSync({ xpub: BIP84_ZPUB, balance_btc: 0.1 });
    // the automatic refresh runs; the dialog's "Re-sync" joins after its first batch
    const own: number[] = [];
    const heard: number[] = [];
    let joined: Promise<unknown> | null = null;
    const a = await ops.walletSync({}, (n) => {
      own.push(n);
      joined ??= ops.walletSync({}, (m) => heard.push(m));
    });
    const b = await joined;
    expect(a).toEqual(b);
    expect(own.length).toBeGreaterThan(1);
    expect(heard).toEqual(own);
    expect(heard.at(-1)).toBe(es.stats().requests);
    const scans = es.stats().requests;
    // a later one scans again: the two together scanned once
    await ops.walletSync({});
    expect(es.stats().requests).toBe(scans * 2);
    expect(await p.wallet.listSnapshots()).toHaveLength(3);
  });

  it('stores a typed balance as manual, dropping a stored key', async () => {
    await ops.walletSync({ xpub: BIP84_ZPUB, balance_btc: 0.3 });
    await ops.walletSync({ manual_btc: 0.5 });
    expect(await p.wallet.get()).toMatchObject({ mode: 'manual', xpub: null, balanceBtc: 0.5, lastScanAt: null });
    expect((await p.wallet.listSnapshots()).map((s) => s.balanceSats)).toEqual([30_000_000, 50_000_000]);
  });

  it('refuses amounts that are not real balances', async () => {
    for (const bad of [Number.NaN, -1, Infinity]) {
      await expect(ops.walletSync({ manual_btc: bad })).rejects.toThrow('Enter a valid Bitcoin amount.');
    }
    expect(await p.wallet.listSnapshots()).toEqual([]);
  });

  it('re-syncs only a watched wallet', async () => {
    await expect(ops.walletSync({})).rejects.toThrow('No synced wallet to refresh.');
    await ops.walletSync({ manual_btc: 0.5 });
    await expect(ops.walletSync()).rejects.toThrow('No synced wallet to refresh.');
    expect(es.stats().requests).toBe(0);
  });

  it('re-syncs a watched wallet: new balance, both times, a snapshot', async () => {
    await ops.walletSync({ xpub: BIP84_ZPUB, balance_btc: 0.3 });
    setNow(T0 + 60_000);
    const r = await ops.walletSync();
    expect(r.balance_btc).toBe(fixtureBtc);
    const at = new Date(T0 + 60_000).toISOString();
    expect(await p.wallet.get()).toMatchObject({
      mode: 'xpub',
      xpub: BIP84_ZPUB,
      balanceBtc: fixtureBtc,
      lastScanAt: at,
      updatedAt: at,
    });
    expect(await p.wallet.listSnapshots()).toHaveLength(2);
  });

  it('leaves the wallet as it was when the re-sync scan fails', async () => {
    await ops.walletSync({ xpub: BIP84_ZPUB, balance_btc: 0.3 });
    const before = await p.wallet.get();
    Object.assign(LOOKUP_TIMING, { backoffBaseMs: 1 });
    // an endpoint nobody listens on: every attempt is refused
    const closed = await startEsplora();
    const dead = closed.root('/api');
    await closed.close();
    await p.settings.patch({ btcEndpoint: dead });
    await expect(ops.walletSync()).rejects.toThrow(new RegExp(`^esplora .* from ${dead} for bc1q`));
    expect(await p.wallet.get()).toEqual(before);
    expect(await p.wallet.listSnapshots()).toHaveLength(1);
  });
});

describe('a descriptor wallet', () => {
  // the fixture's BIP84 account, as a node exports it: a receive/change pair on two lines
  const pair = [0, 1].map((c) => `wpkh([${ABANDON_FINGERPRINT}/84'/0'/0']${BIP84_ACCOUNT_XPUB}/${c}/*)`).join('\n');

  it('previews, saves as given and re-syncs', async () => {
    expect(await ops.previewXpub(`  ${pair}\n`)).toEqual({ balance_btc: fixtureBtc });
    await ops.walletSync({ xpub: `${pair}\n`, balance_btc: fixtureBtc });
    expect(await p.wallet.get()).toMatchObject({ mode: 'xpub', xpub: pair, balanceBtc: fixtureBtc });
    expect((await ops.walletSync()).balance_btc).toBe(fixtureBtc);
  });

  it.each([
    ['a private key inside', `wpkh(L4rK1yDtCWekvXuE6oXD9jCYfFNV2cWRpVuPLBcCU2z8TrisoyY1)`, /holds a private key/],
    ['a wrong checksum', `wpkh(${BIP84_ACCOUNT_XPUB}/0/*)#aaaaaaaa`, /checksum/i],
    ['a form it cannot watch', `pk(${BIP84_ACCOUNT_XPUB}/0/*)`, /./],
  ])('never stores or scans one with %s', async (_name, text, message) => {
    await expect(ops.previewXpub(text)).rejects.toThrow(message);
    await expect(ops.walletSync({ xpub: text, balance_btc: 1 })).rejects.toThrow(message);
    await expect(ops.walletSync({ xpub: text })).rejects.toThrow(message);
    expect(es.stats().requests).toBe(0);
    expect(await p.wallet.get()).toMatchObject({ mode: null, xpub: null });
    expect(await p.wallet.listSnapshots()).toEqual([]);
  });
});

describe('the gap limit', () => {
  // a wallet whose only use is at receive index 35, past the default gap of 20
  const far = `wpkh(${DESC_XPUB_A}/<0;1>/*)`;
  const parsed = parseDescriptor(far);
  if (!parsed.ok) throw new Error(parsed.message);
  const farAddress = descriptorAddressBook(parsed.descriptor)(0, 35);
  beforeAll(() => es.setAddresses({ [farAddress]: stats({ funded: 50_000 }) }));

  it('"Scan further" finds what the default gap misses, once; a gap set on the wallet finds it every time', async () => {
    await ops.walletSync({ xpub: far });
    expect(await p.wallet.get()).toMatchObject({ balanceBtc: 0 });
    expect(await ops.walletGap()).toBe(20);

    expect(await ops.walletSync({ gap: 100 })).toEqual({ balance_btc: 0.0005 });
    expect(await ops.walletSync()).toEqual({ balance_btc: 0 });
    expect(await ops.walletGap()).toBe(20);

    await ops.walletSetGap(40);
    expect(await ops.walletSync()).toEqual({ balance_btc: 0.0005 });
    // saving the same key again keeps its gap
    await ops.walletSync({ xpub: far, balance_btc: 0.0005 });
    expect(await ops.walletGap()).toBe(40);
  });

  it.each([
    ['another key', (o: WalletOperations) => o.walletSync({ xpub: BIP84_ZPUB, balance_btc: 0.1 })],
    ['a typed balance', (o: WalletOperations) => o.walletSync({ manual_btc: 0.1 })],
    ['disconnecting', (o: WalletOperations) => o.walletDisconnect()],
  ])('a set gap goes with its key: %s starts from the default', async (_name, change) => {
    await ops.walletSync({ xpub: far, balance_btc: 0 });
    await ops.walletSetGap(60);
    await change(ops);
    expect((await p.wallet.get()).gapLimit).toBeUndefined();
  });

  it('refuses a gap that is no whole number from 1 to 1000, and one without a watched wallet', async () => {
    await expect(ops.walletSetGap(30)).rejects.toThrow('No synced wallet to refresh.');
    await ops.walletSync({ xpub: far, balance_btc: 0 });
    for (const bad of [0, 1001, 2.5, Number.NaN]) {
      await expect(ops.walletSetGap(bad)).rejects.toThrow('Enter a gap limit from 1 to 1000.');
      await expect(ops.walletSync({ gap: bad })).rejects.toThrow('Enter a gap limit from 1 to 1000.');
    }
    expect((await p.wallet.get()).gapLimit).toBeUndefined();
    expect(es.stats().requests).toBe(0);
  });
});

describe('walletDisconnect', () => {
  it('clears the wallet and keeps every snapshot', async () => {
    await ops.walletSync({ xpub: BIP84_ZPUB, balance_btc: 0.3 });
    await ops.walletSync({ manual_btc: 0.2 });
    await ops.walletDisconnect();
    expect(await p.wallet.get()).toMatchObject({ mode: null, xpub: null, balanceBtc: 0, lastScanAt: null });
    expect(await p.wallet.listSnapshots()).toHaveLength(2);
  });
});
