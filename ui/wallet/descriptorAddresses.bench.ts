// @vitest-environment node
// 2-of-3 sortedmulti addresses per second: this module's derivation against
// @scure/bip32's deriveChild for each key plus the same script and address
// encoding, in one run.
// Run: cd ui && npx vitest bench --run wallet/descriptorAddresses.bench.ts
import { bench, describe } from 'vitest';
import { HDKey } from '@scure/bip32';
import { parseDescriptor } from './descriptor';
import { descriptorAddresses, p2wshAddress, sortedMultiScript } from './descriptorAddresses';
import { DESC_XPUB_A, DESC_XPUB_B, DESC_XPUB_C } from './vectors.fixture';

const N = 50;
const KEYS = [DESC_XPUB_A, DESC_XPUB_B, DESC_XPUB_C];
const opts = { time: 3000, warmupTime: 500 };

const parsed = parseDescriptor(`wsh(sortedmulti(2,${KEYS.map((k) => `${k}/<0;1>/*`).join(',')}))`);
if (!parsed.ok) throw new Error(parsed.message);
const desc = parsed.descriptor;

function reference() {
  const chains = KEYS.map((k) => HDKey.fromExtendedKey(k).deriveChild(0));
  for (let i = 0; i < N; i++) {
    const keys = chains.map((c) => c.deriveChild(i).publicKey!);
    p2wshAddress(sortedMultiScript(2, keys));
  }
}

describe(`2-of-3 wsh(sortedmulti): ${N} receive addresses`, () => {
  bench('descriptor derivation', () => void descriptorAddresses(desc, 0, 0, N), opts);
  bench('@scure/bip32 deriveChild + encoding', reference, opts);
});
