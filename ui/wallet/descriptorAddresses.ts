// Addresses of a parsed descriptor, chain by chain: the single-key kinds go
// through the same child derivation and address making as a pasted key; a
// sortedmulti descriptor derives every key at the same index, sorts the
// compressed keys (BIP67) and pays to the SHA-256 of that script (P2WSH).
import { sha256 } from '@noble/hashes/sha2.js';
import { bech32 } from '@scure/base';
import { childDeriver, decodeAccountKey, makeAddress, type PublicNode } from './derive';
import type { Descriptor, DescriptorKey, DescriptorScriptType } from './descriptor';

export interface DescriptorAddress {
  type: DescriptorScriptType;
  chain: 0 | 1;
  index: number;
  address: string;
}

const OP_CHECKMULTISIG = 0xae;

/** Chains a descriptor has: receive always, change when it names one. */
export function descriptorChains(desc: Descriptor): Array<0 | 1> {
  return desc.hasChange ? [0, 1] : [0];
}

function compareBytes(a: Uint8Array, b: Uint8Array): number {
  const n = Math.min(a.length, b.length);
  for (let i = 0; i < n; i++) if (a[i] !== b[i]) return a[i]! - b[i]!; // i < both lengths
  return a.length - b.length;
}

/** OP_1..OP_16 for small numbers, a one-byte push above (the limit is 20 keys). */
function pushNumber(n: number): number[] {
  return n <= 16 ? [0x50 + n] : [0x01, n];
}

/** The witness script of a sortedmulti: OP_k, the keys in byte order, OP_n, OP_CHECKMULTISIG. */
export function sortedMultiScript(threshold: number, publicKeys: Uint8Array[]): Uint8Array {
  const sorted = [...publicKeys].sort(compareBytes);
  const out = new Uint8Array(publicKeys.length * 34 + 5);
  let at = 0;
  for (const b of pushNumber(threshold)) out[at++] = b;
  for (const key of sorted) {
    out[at++] = key.length;
    out.set(key, at);
    at += key.length;
  }
  for (const b of pushNumber(publicKeys.length)) out[at++] = b;
  out[at++] = OP_CHECKMULTISIG;
  return out.slice(0, at);
}

/** The mainnet P2WSH address of a witness script. */
export function p2wshAddress(witnessScript: Uint8Array): string {
  return bech32.encode('bc', [0, ...bech32.toWords(sha256(witnessScript))]);
}

/** The child deriver of one key's chain, after the key's own unhardened steps. */
function chainDeriver(key: DescriptorKey, chain: 0 | 1): (index: number) => PublicNode {
  const steps = chain === 0 ? key.receive : key.change;
  if (!steps) throw new Error('This descriptor has no change addresses');
  let node = decodeAccountKey(key.xpub);
  for (const step of steps) node = childDeriver(node)(step);
  return childDeriver(node);
}

/**
 * Address at (chain, index) of a descriptor. Chain keys are derived once per
 * book and each address once, so a scan can work ahead and pick results up
 * later, as with a pasted key.
 */
export function descriptorAddressBook(desc: Descriptor): (chain: 0 | 1, index: number) => string {
  type Chain = Array<(index: number) => PublicNode>;
  const derivers: [Chain | undefined, Chain | undefined] = [undefined, undefined];
  const cache = [new Map<number, string>(), new Map<number, string>()] as const;
  const make = (chain: 0 | 1, index: number): string => {
    const chainKeys = (derivers[chain] ??= desc.keys.map((k) => chainDeriver(k, chain)));
    if (desc.type !== 'p2wsh') {
      const [derive] = chainKeys;
      if (!derive) throw new Error('A descriptor holds at least one key');
      return makeAddress(derive(index), desc.type);
    }
    const keys = chainKeys.map((derive) => derive(index).publicKey);
    return p2wshAddress(sortedMultiScript(desc.threshold ?? keys.length, keys));
  };
  return (chain, index) => {
    let address = cache[chain].get(index);
    if (address === undefined) {
      address = make(chain, index);
      cache[chain].set(index, address);
    }
    return address;
  };
}

/** `count` addresses of one chain from index `from`; none for a change chain the descriptor lacks. */
export function descriptorAddresses(desc: Descriptor, chain: 0 | 1, from: number, count: number): DescriptorAddress[] {
  if (!descriptorChains(desc).includes(chain)) return [];
  const at = descriptorAddressBook(desc);
  return Array.from({ length: count }, (_, i) => ({
    type: desc.type,
    chain,
    index: from + i,
    address: at(chain, from + i),
  }));
}
