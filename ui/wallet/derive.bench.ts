// @vitest-environment node
// Addresses per second: this module's derivation against @scure/bip32's
// deriveChild plus the same address encoding, in one run.
// Run: cd ui && npx vitest bench --run wallet/derive.bench.ts
import { bench, describe } from 'vitest';
import { HDKey } from '@scure/bip32';
import { addressBook, makeAddress, scriptTypesFor } from './derive';
import { BIP84_ZPUB, BIP86_XPUB } from './vectors.fixture';

const N = 50;
const ZPUB_VERSIONS = { public: 0x04b24746, private: 0x04b2430c };
const opts = { time: 3000, warmupTime: 500 };

function ours(key: string) {
  const types = scriptTypesFor(key);
  return () => {
    const at = addressBook(key);
    for (let i = 0; i < N; i++) for (const t of types) at(t, 0, i);
  };
}

function reference(key: string, versions?: { public: number; private: number }) {
  const types = scriptTypesFor(key);
  return () => {
    const chain = HDKey.fromExtendedKey(key, versions).deriveChild(0);
    for (let i = 0; i < N; i++) {
      const child = chain.deriveChild(i);
      for (const t of types) makeAddress(child.publicKey!, t);
    }
  };
}

describe(`zpub: ${N} p2wpkh addresses`, () => {
  bench('wallet derivation', ours(BIP84_ZPUB), opts);
  bench('@scure/bip32 deriveChild + encoding', reference(BIP84_ZPUB, ZPUB_VERSIONS), opts);
});

describe(`xpub: ${N} indices x 4 types = ${4 * N} addresses`, () => {
  bench('wallet derivation', ours(BIP86_XPUB), opts);
  bench('@scure/bip32 deriveChild + encoding', reference(BIP86_XPUB), opts);
});
