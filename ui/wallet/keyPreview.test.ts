import { describe, expect, it } from 'vitest';
import { base58check } from './codec';
import { keyFacts, keyPreview } from './keyPreview';
import {
  ABANDON_FINGERPRINT as FP,
  BIP32_TV1_M0H,
  BIP32_TV1_MASTER,
  BIP84_ACCOUNT_XPUB,
  BIP84_ZPUB,
  BIP86_XPUB,
  DESC_XPUB_A as A,
  DESC_XPUB_B as B,
  DESC_XPUB_C as C,
} from './vectors.fixture';

describe('keyFacts', () => {
  // BIP32 test vector 1: the master key's own fingerprint is what its child stores as parent.
  const cases: Array<[string, string, Partial<ReturnType<typeof keyFacts>>]> = [
    [
      'master key',
      BIP32_TV1_MASTER,
      { depth: 0, childNumber: '0', parentFingerprint: '00000000', fingerprint: '3442193e' },
    ],
    ['hardened child m/0h', BIP32_TV1_M0H, { depth: 1, childNumber: '0h', parentFingerprint: '3442193e' }],
    ['BIP84 account key m/84h/0h/0h', BIP84_ZPUB, { depth: 3, childNumber: '0h' }],
  ];
  it.each(cases)('%s', (_, xpub, expected) => {
    expect(keyFacts(xpub)).toMatchObject(expected);
  });
});

describe('keyPreview', () => {
  it('shows a zpub as one kind with its first three receive addresses', () => {
    const result = keyPreview(` ${BIP84_ZPUB}\n`);
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    const { preview } = result;
    expect(preview).toMatchObject({ source: 'xpub', threshold: null, checksum: null, hasChange: true });
    expect(preview.keys).toEqual([keyFacts(BIP84_ZPUB)]);
    expect(preview.receive).toHaveLength(1);
    expect(preview.receive[0]!.type).toBe('p2wpkh');
    expect(preview.receive[0]!.addresses).toHaveLength(3);
    expect(preview.receive[0]!.addresses.slice(0, 2)).toEqual([
      'bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu',
      'bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g',
    ]);
  });

  it('shows all four kinds an xpub is looked up under', () => {
    const result = keyPreview(BIP86_XPUB);
    if (!result.ok) throw new Error(result.reason);
    expect(result.preview.receive.map((r) => r.type)).toEqual(['p2pkh', 'p2shP2wpkh', 'p2wpkh', 'p2tr']);
    expect(result.preview.receive[3]!.addresses[0]).toBe(
      'bc1p5cyxnuxmeuwuvkwfem96lqzszd02n6xdcjrs20cac6yqjjwudpxqkedrcr',
    );
  });

  it('shows a descriptor with its origins, threshold and checksum state', () => {
    const origin = { fingerprint: FP, path: '48h/0h/0h/2h' };
    const result = keyPreview(`wsh(sortedmulti(2,[${FP}/48h/0h/0h/2h]${A}/<0;1>/*,${B}/<0;1>/*,${C}/<0;1>/*))`);
    if (!result.ok) throw new Error(JSON.stringify(result));
    const { preview } = result;
    expect(preview).toMatchObject({ source: 'descriptor', threshold: 2, checksum: 'absent', hasChange: true });
    expect(preview.keys.map((k) => k.origin)).toEqual([origin, null, null]);
    expect(preview.keys[0]).toMatchObject({ xpub: A, depth: keyFacts(A).depth });
    expect(preview.receive).toHaveLength(1);
    expect(preview.receive[0]!.type).toBe('p2wsh');
    expect(preview.receive[0]!.addresses).toHaveLength(3);
    expect(preview.receive[0]!.addresses.every((a) => a.startsWith('bc1q') && a.length === 62)).toBe(true);
  });

  it('previews a single-kind descriptor with the same addresses as the key alone', () => {
    const result = keyPreview(`wpkh([${FP}/84h/0h/0h]${BIP84_ACCOUNT_XPUB}/0/*)`);
    const bare = keyPreview(BIP84_ZPUB);
    if (!result.ok || !bare.ok) throw new Error('refused');
    expect(result.preview.receive).toEqual(bare.preview.receive);
    expect(result.preview.hasChange).toBe(false);
    expect(result.preview.keys[0]!.origin).toEqual({ fingerprint: FP, path: '84h/0h/0h' });
  });

  it('refuses with the reason of the check that applies', () => {
    const notOnCurve = base58check.decode(BIP84_ZPUB);
    notOnCurve.fill(0xff, 46, 78);
    expect(keyPreview('tpub' + BIP84_ZPUB.slice(4))).toEqual({ ok: false, source: 'xpub', reason: 'bad_prefix' });
    expect(keyPreview(base58check.encode(notOnCurve))).toEqual({ ok: false, source: 'xpub', reason: 'invalid_key' });
    expect(keyPreview(`wpkh(${A}/0h/*)`)).toMatchObject({
      ok: false,
      source: 'descriptor',
      reason: 'hardened_after_key',
    });
  });
});
