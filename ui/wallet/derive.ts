// Watch-only address derivation: BIP32 public child keys and the four output
// kinds a key prefix can select. Everything here is public data.
import { secp256k1 } from '@noble/curves/secp256k1.js';
import { hmac } from '@noble/hashes/hmac.js';
import { sha256, sha512 } from '@noble/hashes/sha2.js';
import { bech32, bech32m } from '@scure/base';
import { base58check, hash160 } from './codec';
import { EXTENDED_KEY_BYTES } from './validate';

const Point = secp256k1.Point;
type Point = InstanceType<typeof Point>;
const N = Point.Fn.ORDER;

export type ScriptType = 'p2pkh' | 'p2shP2wpkh' | 'p2wpkh' | 'p2tr';

/** A public key with its chain code; `point` is the decoded key, kept so children skip decompression. */
export interface PublicNode {
  publicKey: Uint8Array;
  chainCode: Uint8Array;
  point: Point;
}

export interface DerivedAddress {
  type: ScriptType;
  chain: 0 | 1;
  index: number;
  address: string;
}

/** Script types a key's text prefix selects, in lookup order. */
export function scriptTypesFor(xpub: string): ScriptType[] {
  const prefix = xpub.trim().slice(0, 4).toLowerCase();
  if (prefix === 'zpub') return ['p2wpkh'];
  if (prefix === 'ypub') return ['p2shP2wpkh'];
  return ['p2pkh', 'p2shP2wpkh', 'p2wpkh', 'p2tr'];
}

function toPoint(publicKey: Uint8Array): Point {
  if (publicKey.length !== 33 || (publicKey[0] !== 0x02 && publicKey[0] !== 0x03)) {
    throw new Error('Invalid xpub: public key is not a compressed secp256k1 point');
  }
  try {
    return Point.fromBytes(publicKey);
  } catch {
    throw new Error('Invalid xpub: public key is not on the secp256k1 curve');
  }
}

/** The account key of an extended public key; version, depth and parent data are ignored. */
export function decodeAccountKey(xpub: string): PublicNode {
  const payload = base58check.decode(xpub.trim());
  if (payload.length < EXTENDED_KEY_BYTES) throw new Error('Invalid xpub: unexpected length');
  const chainCode = payload.slice(13, 45);
  const publicKey = payload.slice(45, 78);
  return { publicKey, chainCode, point: toPoint(publicKey) };
}

function bytesToBigInt(bytes: Uint8Array): bigint {
  let hex = '';
  for (const b of bytes) hex += (b < 16 ? '0' : '') + b.toString(16);
  return BigInt('0x' + hex);
}

/**
 * Derives non-hardened children of one parent. The HMAC keyed with the parent's
 * chain code is set up once and cloned per child, which halves the hashing.
 */
export function childDeriver(parent: PublicNode): (index: number) => PublicNode {
  const keyed = hmac.create(sha512, parent.chainCode);
  const data = new Uint8Array(37);
  data.set(parent.publicKey, 0);
  return (index) => {
    if (!Number.isInteger(index) || index < 0 || index >= 0x80000000) {
      throw new Error(`Invalid child index ${index}`);
    }
    data[33] = index >>> 24;
    data[34] = (index >>> 16) & 0xff;
    data[35] = (index >>> 8) & 0xff;
    data[36] = index & 0xff;
    const I = keyed.clone().update(data).digest();
    const il = bytesToBigInt(I.subarray(0, 32));
    // BIP32 calls such an index invalid; odds are below 2^-127, so the scan just stops.
    if (il === 0n || il >= N) throw new Error(`Invalid child key at index ${index}`);
    const point = Point.BASE.multiplyUnsafe(il).add(parent.point);
    if (point.is0()) throw new Error(`Invalid child key at index ${index}`);
    return { publicKey: point.toBytes(true), chainCode: I.slice(32), point };
  };
}

/** One public child of `parent` at a non-hardened `index`. */
export function deriveChild(parent: PublicNode, index: number): PublicNode {
  return childDeriver(parent)(index);
}

// SHA-256("TapTweak") twice, hashed once; each tweak clones the state and adds x(P).
const tapTweakPrefix = (() => {
  const tag = sha256(new TextEncoder().encode('TapTweak'));
  return sha256.create().update(tag).update(tag);
})();

/** x coordinate of the BIP86 output key: the internal key tweaked with no script tree. */
export function taprootOutputKey(point: Point): Uint8Array {
  const { x, y } = point.toAffine();
  const even = (y & 1n) === 0n ? point : point.negate();
  const xBytes = Point.Fp.toBytes(x);
  const t = bytesToBigInt(tapTweakPrefix.clone().update(xBytes).digest());
  if (t >= N) throw new Error('Invalid taproot tweak');
  const q = Point.BASE.multiplyUnsafe(t).add(even);
  return Point.Fp.toBytes(q.toAffine().x);
}

/** The mainnet address of a key for one script type. */
export function makeAddress(key: Uint8Array | PublicNode, type: ScriptType): string {
  const node = key instanceof Uint8Array ? { publicKey: key, point: null } : key;
  switch (type) {
    case 'p2pkh':
      return base58check.encode(prefixed(0x00, hash160(node.publicKey)));
    case 'p2shP2wpkh': {
      const redeem = prefixed(0x14, hash160(node.publicKey));
      return base58check.encode(prefixed(0x05, hash160(prefixed(0x00, redeem))));
    }
    case 'p2wpkh':
      return bech32.encode('bc', [0, ...bech32.toWords(hash160(node.publicKey))]);
    case 'p2tr': {
      const x = taprootOutputKey(node.point ?? toPoint(node.publicKey));
      return bech32m.encode('bc', [1, ...bech32m.toWords(x)]);
    }
  }
}

/**
 * Derives addresses of one account key. Chain keys are derived once, a child
 * key once per chain and index however many script types use it, and every
 * address once, so a scan can work ahead and pick results up later.
 */
export function addressBook(xpub: string): (type: ScriptType, chain: 0 | 1, index: number) => string {
  const account = decodeAccountKey(xpub);
  const chains = [childDeriver(childDeriver(account)(0)), childDeriver(childDeriver(account)(1))] as const;
  const keys = [new Map<number, PublicNode>(), new Map<number, PublicNode>()] as const;
  const addresses = new Map<string, string>();
  return (type, chain, index) => {
    const id = `${type}/${chain}/${index}`;
    let address = addresses.get(id);
    if (address === undefined) {
      let node = keys[chain].get(index);
      if (!node) {
        node = chains[chain](index);
        keys[chain].set(index, node);
      }
      address = makeAddress(node, type);
      addresses.set(id, address);
    }
    return address;
  };
}

function prefixed(byte: number, body: Uint8Array): Uint8Array {
  const out = new Uint8Array(body.length + 1);
  out[0] = byte;
  out.set(body, 1);
  return out;
}
