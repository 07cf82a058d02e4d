import { describe, expect, it } from 'vitest';
import { crc32, crc32Combine } from './crc32';

const bytes = (s: string) => new TextEncoder().encode(s);

describe('crc32', () => {
  it.each([
    ['', 0],
    ['123456789', 0xcbf43926],
    ['The quick brown fox jumps over the lazy dog', 0x414fa339],
  ])('of %j is zlib’s', (text, expected) => {
    expect(crc32(bytes(text as string))).toBe(expected);
  });

  it('continues from the CRC of what came before', () => {
    const text = 'a Document, {"amountUsd":12.5}, joined in two';
    for (const cut of [0, 1, 17, text.length]) {
      expect(crc32(bytes(text.slice(cut)), crc32(bytes(text.slice(0, cut))))).toBe(crc32(bytes(text)));
    }
  });

  it('combines two CRCs into the CRC of the joined bytes, whatever the lengths', () => {
    const all = new Uint8Array(70_000);
    for (let i = 0; i < all.length; i++) all[i] = (i * 7919 + (i >> 5)) & 0xff;
    for (const [from, cut, to] of [
      [0, 0, 0],
      [0, 0, 10],
      [0, 10, 10],
      [3, 4, 5],
      [0, 1, 70_000],
      [100, 65_636, 70_000],
      [0, 69_999, 70_000],
    ] as const) {
      const a = all.subarray(from, cut);
      const b = all.subarray(cut, to);
      expect(crc32Combine(crc32(a), crc32(b), b.length)).toBe(crc32(all.subarray(from, to)));
    }
  });
});
