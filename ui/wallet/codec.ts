// Byte-level codecs shared by key validation and address making.
import { createBase58check } from '@scure/base';
import { sha256 } from '@noble/hashes/sha2.js';
import { ripemd160 } from '@noble/hashes/legacy.js';

/** Base58Check with the double-SHA-256 checksum; decoding throws on a bad character or checksum. */
export const base58check = createBase58check(sha256);

/** The Bitcoin Base58 alphabet (no 0, O, I, l). */
export const BASE58_ALPHABET = '123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz';

/** RIPEMD-160 of SHA-256: the 20-byte key and script hash of legacy and SegWit v0 outputs. */
export function hash160(bytes: Uint8Array): Uint8Array {
  return ripemd160(sha256(bytes));
}
