// CRC-32 as zlib computes it (the PNG and gzip polynomial), and the CRC of two
// byte strings joined, from their CRCs and the second one's length: a text
// made of kept pieces gets its CRC without reading the pieces again. The host
// checks a spliced Document against it (zlib's crc32) before storing it.

const POLY = 0xedb88320;

const TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? (c >>> 1) ^ POLY : c >>> 1;
    t[n] = c;
  }
  return t;
})();

/** The CRC-32 of `bytes`, continuing from `crc` (the CRC of what came before them). */
export function crc32(bytes: Uint8Array, crc = 0): number {
  let c = ~crc;
  for (let i = 0; i < bytes.length; i++) {
    // both indexes are in range: i < length, and the table index is masked to 0..255
    c = TABLE[(c ^ bytes[i]!) & 0xff]! ^ (c >>> 8);
  }
  return ~c >>> 0;
}

// a times b modulo the polynomial, both as bit-reflected polynomials (x^0 in the top bit)
function multModP(a: number, b: number): number {
  let m = 0x80000000;
  let p = 0;
  for (;;) {
    if (a & m) {
      p ^= b;
      if ((a & (m - 1)) === 0) break;
    }
    m >>>= 1;
    b = b & 1 ? (b >>> 1) ^ POLY : b >>> 1;
  }
  return p >>> 0;
}

// x^(2^k) modulo the polynomial, for k = 0..31 (the powers repeat after that)
const X2N = (() => {
  const t = new Uint32Array(32);
  let p = 0x40000000; // x^1
  t[0] = p;
  for (let k = 1; k < 32; k++) t[k] = p = multModP(p, p);
  return t;
})();

// x^(n * 2^k) modulo the polynomial
function x2nModP(n: number, k: number): number {
  let p = 0x80000000; // x^0
  while (n > 0) {
    if (n % 2 === 1) p = multModP(X2N[k & 31]!, p);
    n = Math.floor(n / 2);
    k++;
  }
  return p;
}

/** What `crc32Append` needs to know of B's length in bytes; worth keeping with a piece that is appended often. */
export function crc32Shift(lengthB: number): number {
  return x2nModP(lengthB, 3);
}

/** The CRC-32 of A followed by B, given the CRC of A, the CRC of B and `crc32Shift` of B's length. */
export function crc32Append(crcA: number, crcB: number, shiftB: number): number {
  return (multModP(shiftB, crcA) ^ crcB) >>> 0;
}

/** The CRC-32 of A followed by B, given the CRC of A, the CRC of B and B's length in bytes. */
export function crc32Combine(crcA: number, crcB: number, lengthB: number): number {
  return crc32Append(crcA, crcB, crc32Shift(lengthB));
}
