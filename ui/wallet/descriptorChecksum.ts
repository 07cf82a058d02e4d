// The 8-character checksum that follows '#' in an output descriptor (BIP380):
// a BCH code over the descriptor's characters, so a changed or lost character
// is caught before any address is derived from the text.

/** Characters a descriptor may hold, in three groups of 32; the order is part of the code. */
export const DESCRIPTOR_CHARSET =
  "0123456789()[],'/*abcdefgh@:$%{}" + 'IJKLMNOPQRSTUVWXYZ&+-.;<=>?!^_|~' + 'ijklmnopqrstuvwxyzABCDEFGH`#"\\ ';

const CHECKSUM_CHARSET = 'qpzry9x8gf2tvdw0s3jn54khce6mua7l';
const GENERATOR = [0xf5dee51989n, 0xa9fdca3312n, 0x1bab10e32dn, 0x3706b1677an, 0x644d626ffdn];
const LOW_35 = 0x7ffffffffn;

const position = new Map<string, number>([...DESCRIPTOR_CHARSET].map((c, i) => [c, i]));

function polymod(symbols: number[]): bigint {
  let chk = 1n;
  for (const value of symbols) {
    const top = chk >> 35n;
    chk = ((chk & LOW_35) << 5n) ^ BigInt(value);
    for (const [i, g] of GENERATOR.entries()) if ((top >> BigInt(i)) & 1n) chk ^= g;
  }
  return chk;
}

/**
 * Each character becomes its position within its group; after every third, one
 * more symbol carries the three group numbers, so a case slip is one symbol error.
 */
function expand(text: string): number[] | null {
  const symbols: number[] = [];
  // the pending characters' group numbers as base-3 digits
  let groups = 0;
  let pending = 0;
  for (const c of text) {
    const v = position.get(c);
    if (v === undefined) return null;
    symbols.push(v & 31);
    groups = groups * 3 + (v >> 5);
    if (++pending === 3) {
      symbols.push(groups);
      groups = 0;
      pending = 0;
    }
  }
  if (pending > 0) symbols.push(groups);
  return symbols;
}

/** The first character of `text` outside the descriptor character set, or null. */
export function firstBadDescriptorChar(text: string): string | null {
  for (const c of text) if (!position.has(c)) return c;
  return null;
}

/** The checksum of a descriptor written without one; null when it holds a character outside the set. */
export function descriptorChecksum(descriptor: string): string | null {
  const symbols = expand(descriptor);
  if (!symbols) return null;
  const chk = polymod([...symbols, 0, 0, 0, 0, 0, 0, 0, 0]) ^ 1n;
  let out = '';
  for (let i = 0; i < 8; i++) out += CHECKSUM_CHARSET.charAt(Number((chk >> BigInt(5 * (7 - i))) & 31n));
  return out;
}
