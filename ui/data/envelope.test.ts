import { afterEach, describe, expect, it } from 'vitest';
import { setNow } from './clock';
import { migrateExport, toExport } from './envelope';
import { defaultSettings, emptyData } from './schema';
import { uuidv7 } from './uuid';

const T = '2026-03-01T10:00:00.000Z';
afterEach(() => setNow(null));

describe('emptyData', () => {
  it('stamps the wallet, settings and meta with the given time', () => {
    const d = emptyData(T);
    expect(Object.keys(d)).toEqual([
      'transactions',
      'goals',
      'accounts',
      'wallet',
      'snapshots',
      'plaidItems',
      'settings',
      'meta',
    ]);
    expect(d.wallet).toEqual({ mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: T });
    expect(d.settings).toEqual(defaultSettings(T));
    expect(d.settings.wastefulName).toBe('Wasteful');
    expect(d.meta).toEqual({ createdAt: T });
    expect(emptyData(new Date(T)).meta.createdAt).toBe(T);
  });
});

describe('toExport', () => {
  it('wraps the Document with a fresh 24-character timestamp', () => {
    setNow(Date.parse('2026-05-06T07:08:09.010Z'));
    const env = toExport(emptyData(T));
    expect(env).toMatchObject({ format: 'vantrel-store', version: 2, exportedAt: '2026-05-06T07:08:09.010Z' });
    expect(env.exportedAt).toHaveLength(24);
  });
});

describe('migrateExport', () => {
  const env = (over: Record<string, unknown>) => ({
    format: 'vantrel-store',
    version: 2,
    exportedAt: T,
    data: emptyData(T),
    ...over,
  });

  it.each([
    ['not an object', 'text'],
    ['null', null],
    ['an array', []],
    ['another format', env({ format: 'other' })],
    ['a text version', env({ version: '2' })],
    ['no version', env({ version: undefined })],
    ['null data', env({ data: null })],
    ['false data', env({ data: false })],
    ['zero data', env({ data: 0 })],
    ['empty text data', env({ data: '' })],
    ['data that is not an object', env({ data: 'abc' })],
  ])('refuses %s as "Not a Vantrel store file"', (_name, input) => {
    expect(() => migrateExport(input)).toThrow(/^Not a Vantrel store file$/);
  });

  it.each([
    [2.5, 'Store written by a newer Vantrel (v2.5); update the app'],
    [3, 'Store written by a newer Vantrel (v3); update the app'],
  ])('refuses version %d as newer', (version, msg) => {
    expect(() => migrateExport(env({ version }))).toThrow(msg);
  });

  it.each([0, -1, 1, 2])('accepts version %d', (version) => {
    expect(migrateExport(env({ version })).transactions).toEqual([]);
  });

  it('brings a version 1 copy to the current shape', () => {
    const data: Record<string, unknown> = { ...emptyData(T), reflections: [{ id: 'r' }] };
    delete data.plaidItems;
    const doc = migrateExport({ format: 'vantrel-store', version: 1, data });
    expect(doc.plaidItems).toEqual([]);
    expect('reflections' in doc).toBe(false);
  });

  it('overlays stored settings on the defaults, keeping nulls and unknown keys', () => {
    setNow(Date.parse('2026-04-04T04:04:04.004Z'));
    const data = { ...emptyData(T), settings: { displayName: 'Ada', wastefulName: null, theme: 'dark' } };
    const s = migrateExport(env({ data })).settings;
    expect(s).toEqual({
      ...defaultSettings('2026-04-04T04:04:04.004Z'),
      displayName: 'Ada',
      wastefulName: null,
      theme: 'dark',
    });
  });

  it('gives all defaults when settings are missing, and keeps a stored updatedAt', () => {
    const { settings: _s, ...rest } = emptyData(T);
    expect(migrateExport(env({ data: rest })).settings.denomination).toBe('sats');
    const kept = migrateExport(env({ data: { ...emptyData(T), settings: { updatedAt: '2020-01-01T00:00:00.000Z' } } }));
    expect(kept.settings.updatedAt).toBe('2020-01-01T00:00:00.000Z');
  });

  it('fills missing or malformed collections so later operations cannot trip', () => {
    const doc = migrateExport(
      env({ data: { transactions: 'oops', goals: null, accounts: [null, 5, { id: 'a' }], settings: {} } }),
    );
    expect(doc.transactions).toEqual([]);
    expect(doc.goals).toEqual([]);
    expect(doc.accounts).toEqual([{ id: 'a' }]);
    expect(doc.snapshots).toEqual([]);
    expect(doc.wallet.mode).toBeNull();
    expect(typeof doc.meta.createdAt).toBe('string');
  });

  it('keeps members it does not know, and a transaction without a date', () => {
    const data = {
      ...emptyData(T),
      transactions: [{ id: 'x', merchant: 'A', amountUsd: 1, extra: { deep: 1 } }],
      custom: 7,
    };
    const doc = migrateExport(JSON.parse(JSON.stringify(env({ data }))));
    expect(doc.transactions[0]).toEqual({ id: 'x', merchant: 'A', amountUsd: 1, extra: { deep: 1 } });
    expect(doc.custom).toBe(7);
  });
});

describe('uuidv7', () => {
  it('writes version 7 with the RFC variant and the time up front', () => {
    setNow(0x0123456789ab);
    const a = uuidv7();
    const b = uuidv7();
    expect(a).not.toBe(b);
    for (const id of [a, b]) {
      expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
      expect(id.slice(0, 13)).toBe('01234567-89ab');
    }
  });
});
