// What a pasted key or descriptor will watch, shown before anything is saved or
// fetched, so the user can compare it with their hardware wallet: the output
// kind, each key's fingerprints and depth, and the first receive addresses.
import { bytesToHex } from '@noble/hashes/utils.js';
import { base58check, hash160 } from './codec';
import { addressBook, scriptTypesFor } from './derive';
import { parseDescriptor, type DescriptorReason, type DescriptorScriptType, type KeyOrigin } from './descriptor';
import { descriptorAddressBook } from './descriptorAddresses';
import { validateXpub, type XpubReason } from './validate';

/** How many receive addresses the preview shows per output kind. */
export const PREVIEW_ADDRESSES = 3;

/** The names wallets commonly show for each output kind. */
export const SCRIPT_TYPE_LABELS: Readonly<Record<DescriptorScriptType, string>> = Object.freeze({
  p2pkh: 'Legacy (P2PKH)',
  p2shP2wpkh: 'Nested SegWit (P2SH-P2WPKH)',
  p2wpkh: 'Native SegWit (P2WPKH)',
  p2tr: 'Taproot (P2TR)',
  p2wsh: 'Multisig (P2WSH)',
});

export interface KeyFacts {
  xpub: string;
  /** Levels below the master key, as stored in the key (3 for a usual account key). */
  depth: number;
  /** The child number the key was derived at, 'h' marking a hardened one (e.g. "0h"). */
  childNumber: string;
  /** Fingerprint of the key's parent, as stored in the key; 00000000 for a master key. */
  parentFingerprint: string;
  /** This key's own fingerprint (first 4 bytes of HASH160 of its public key); a master key's is the wallet fingerprint. */
  fingerprint: string;
  /** Where a descriptor says the key comes from: master fingerprint and path; null for a bare key or no origin. */
  origin: KeyOrigin | null;
}

export interface KeyPreview {
  source: 'xpub' | 'descriptor';
  /** Output kinds that will be watched; a bare xpub is looked up under all four single-key kinds. */
  receive: Array<{ type: DescriptorScriptType; addresses: string[] }>;
  keys: KeyFacts[];
  /** Signatures needed, for multisig; null otherwise. */
  threshold: number | null;
  /** A descriptor's checksum state; null for a bare key, which carries its own. */
  checksum: 'verified' | 'absent' | null;
  /** False when a descriptor names receive addresses only. */
  hasChange: boolean;
}

export type KeyPreviewCheck =
  | { ok: true; preview: KeyPreview }
  | { ok: false; source: 'xpub'; reason: XpubReason }
  | { ok: false; source: 'descriptor'; reason: DescriptorReason; message: string };

/** Facts read from an extended key that has passed validation. */
export function keyFacts(xpub: string, origin: KeyOrigin | null = null): KeyFacts {
  const payload = base58check.decode(xpub);
  const view = new DataView(payload.buffer, payload.byteOffset, payload.byteLength);
  const child = view.getUint32(9);
  return {
    xpub,
    depth: view.getUint8(4),
    childNumber: child >= 0x80000000 ? `${child - 0x80000000}h` : String(child),
    parentFingerprint: bytesToHex(payload.subarray(5, 9)),
    fingerprint: bytesToHex(hash160(payload.subarray(45, 78)).subarray(0, 4)),
    origin,
  };
}

const firstIndices = Array.from({ length: PREVIEW_ADDRESSES }, (_, i) => i);

/** A descriptor is told from a bare key by its parentheses. */
export function keyPreview(input: string): KeyPreviewCheck {
  const text = (input ?? '').trim();
  if (text.includes('(')) {
    const parsed = parseDescriptor(text);
    if (!parsed.ok) return { ok: false, source: 'descriptor', reason: parsed.reason, message: parsed.message };
    const desc = parsed.descriptor;
    const at = descriptorAddressBook(desc);
    return {
      ok: true,
      preview: {
        source: 'descriptor',
        receive: [{ type: desc.type, addresses: firstIndices.map((i) => at(0, i)) }],
        keys: desc.keys.map((k) => keyFacts(k.xpub, k.origin)),
        threshold: desc.threshold,
        checksum: desc.checksum,
        hasChange: desc.hasChange,
      },
    };
  }
  const check = validateXpub(text);
  if (!check.ok) return { ok: false, source: 'xpub', reason: check.reason };
  let at: ReturnType<typeof addressBook>;
  try {
    at = addressBook(check.xpub);
  } catch {
    // right length and checksum, but no point on the curve
    return { ok: false, source: 'xpub', reason: 'invalid_key' };
  }
  return {
    ok: true,
    preview: {
      source: 'xpub',
      receive: scriptTypesFor(check.xpub).map((type) => ({ type, addresses: firstIndices.map((i) => at(type, 0, i)) })),
      keys: [keyFacts(check.xpub)],
      threshold: null,
      checksum: null,
      hasChange: true,
    },
  };
}
