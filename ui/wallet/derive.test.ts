import { describe, expect, it } from 'vitest';
import { base58check } from './codec';
import { addressBook, decodeAccountKey, deriveChild, makeAddress, scriptTypesFor, type ScriptType } from './derive';
import { BIP44_XPUB, BIP49_YPUB, BIP84_ZPUB, BIP86_XPUB } from './vectors.fixture';

function address(key: string, type: ScriptType, chain: number, index: number): string {
  return makeAddress(deriveChild(deriveChild(decodeAccountKey(key), chain), index), type);
}

describe('address derivation', () => {
  const published: Array<[string, string, ScriptType, number, number, string]> = [
    ['BIP84 receive 0', BIP84_ZPUB, 'p2wpkh', 0, 0, 'bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu'],
    ['BIP84 receive 1', BIP84_ZPUB, 'p2wpkh', 0, 1, 'bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g'],
    ['BIP84 change 0', BIP84_ZPUB, 'p2wpkh', 1, 0, 'bc1q8c6fshw2dlwun7ekn9qwf37cu2rn755upcp6el'],
    ['BIP86 receive 0', BIP86_XPUB, 'p2tr', 0, 0, 'bc1p5cyxnuxmeuwuvkwfem96lqzszd02n6xdcjrs20cac6yqjjwudpxqkedrcr'],
    ['BIP86 receive 1', BIP86_XPUB, 'p2tr', 0, 1, 'bc1p4qhjn9zdvkux4e44uhx8tc55attvtyu358kutcqkudyccelu0was9fqzwh'],
    ['BIP86 change 0', BIP86_XPUB, 'p2tr', 1, 0, 'bc1p3qkhfews2uk44qtvauqyr2ttdsw7svhkl9nkm9s9c3x4ax5h60wqwruhk7'],
    ['BIP49 receive 0', BIP49_YPUB, 'p2shP2wpkh', 0, 0, '37VucYSaXLCAsxYyAPfbSi9eh4iEcbShgf'],
    ['BIP44 receive 0', BIP44_XPUB, 'p2pkh', 0, 0, '1LqBGSKuX5yYUonjxT5qGfpUsXKYYWeabA'],
  ];
  it.each(published)('%s matches the published vector', (_, key, type, chain, index, expected) => {
    expect(address(key, type, chain, index)).toBe(expected);
  });

  it('selects script types by prefix, case-insensitively for the multi-signature forms', () => {
    expect(scriptTypesFor(BIP86_XPUB)).toEqual(['p2pkh', 'p2shP2wpkh', 'p2wpkh', 'p2tr']);
    expect(scriptTypesFor('Zpub…')).toEqual(['p2wpkh']);
    expect(scriptTypesFor('ypub…')).toEqual(['p2shP2wpkh']);
    expect(scriptTypesFor('Ypub…')).toEqual(['p2shP2wpkh']);
  });

  it('gives four different first addresses for one xpub', () => {
    const at = addressBook(BIP86_XPUB);
    const firsts = scriptTypesFor(BIP86_XPUB).map((t) => at(t, 0, 0));
    expect(firsts.map((a) => a.slice(0, a.startsWith('bc1') ? 4 : 1))).toEqual(['1', '3', 'bc1q', 'bc1p']);
    expect(firsts[3]).toBe('bc1p5cyxnuxmeuwuvkwfem96lqzszd02n6xdcjrs20cac6yqjjwudpxqkedrcr');
    // the shared per-scan key cache gives what the direct path gives, deeper too
    expect(at('p2wpkh', 1, 7)).toBe(address(BIP86_XPUB, 'p2wpkh', 1, 7));
  });

  it('treats a Zpub like the zpub with the same key and chain code', () => {
    const payload = base58check.decode(BIP84_ZPUB);
    new DataView(payload.buffer, payload.byteOffset).setUint32(0, 0x02aa7ed3);
    const Zpub = base58check.encode(payload);
    expect(Zpub.startsWith('Zpub')).toBe(true);
    const at = addressBook(Zpub);
    expect(scriptTypesFor(Zpub).map((t) => at(t, 0, 0))).toEqual(['bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu']);
  });

  it('fails on a short payload and on a key that is not a curve point', () => {
    const payload = base58check.decode(BIP84_ZPUB);
    expect(() => decodeAccountKey(base58check.encode(payload.slice(0, 77)))).toThrow('Invalid xpub: unexpected length');
    const notOnCurve = payload.slice();
    notOnCurve.fill(0xff, 46, 78); // x = 2^256 - 1 is no field element
    expect(() => decodeAccountKey(base58check.encode(notOnCurve))).toThrow(/not on the secp256k1 curve/);
    const badTag = payload.slice();
    badTag[45] = 0x04;
    expect(() => decodeAccountKey(base58check.encode(badTag))).toThrow(/not a compressed secp256k1 point/);
  });
});
