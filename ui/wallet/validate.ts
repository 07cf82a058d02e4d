// Checks a pasted extended public key before anything is derived or fetched.
// The order matters: a recovery phrase or a private key is named before any
// other complaint, so the user learns what they nearly gave away.
import { BASE58_ALPHABET, base58check } from './codec';

export type XpubReason =
  'empty' | 'looks_like_mnemonic' | 'looks_like_private_key' | 'bad_prefix' | 'bad_length' | 'invalid_key';

export type XpubCheck = { ok: true; xpub: string } | { ok: false; reason: XpubReason };

/** Text prefixes of mainnet extended public keys that are accepted. */
export const XPUB_PREFIXES = ['xpub', 'ypub', 'zpub', 'Ypub', 'Zpub'] as const;

/** Version, depth, fingerprint, child number, chain code, compressed key. */
export const EXTENDED_KEY_BYTES = 78;

const B58 = `[${BASE58_ALPHABET}]`;
const WIF_SHAPE = new RegExp(`^[5KL]${B58}{50,51}$`);
const BASE58_RUN = new RegExp(`^${B58}+$`);

export function validateXpub(input: string): XpubCheck {
  const text = (input ?? '').trim();
  if (!text) return { ok: false, reason: 'empty' };
  if (text.split(/\s+/).filter(Boolean).length >= 12) return { ok: false, reason: 'looks_like_mnemonic' };
  if (WIF_SHAPE.test(text)) return { ok: false, reason: 'looks_like_private_key' };
  const prefix = text.slice(0, 4);
  if (!(XPUB_PREFIXES as readonly string[]).includes(prefix) || !BASE58_RUN.test(text.slice(4))) {
    return { ok: false, reason: 'bad_prefix' };
  }
  if (text.length < 100 || text.length > 120) return { ok: false, reason: 'bad_length' };
  let payload: Uint8Array;
  try {
    payload = base58check.decode(text);
  } catch {
    return { ok: false, reason: 'invalid_key' };
  }
  if (payload.length !== EXTENDED_KEY_BYTES) return { ok: false, reason: 'invalid_key' };
  return { ok: true, xpub: text };
}

/** What the wallet dialog says for each rejection. */
export const XPUB_DIALOG_MESSAGES: Readonly<Record<XpubReason, string>> = Object.freeze({
  empty: 'Enter your extended public key.',
  looks_like_mnemonic:
    'That looks like a recovery phrase. Never paste seed words. Vantrel only needs your extended PUBLIC key (xpub/zpub).',
  looks_like_private_key:
    "That looks like a private key. Vantrel is read-only — never paste private keys. Use your wallet's exported xpub/zpub.",
  bad_prefix: "Doesn't look like an extended public key. It should start with xpub, ypub, or zpub.",
  bad_length: "Doesn't look like a valid extended public key — check you copied the whole thing.",
  invalid_key: 'This key looks corrupted — double-check that you copied every character.',
});

/** What the onboarding wallet step says; two entries are worded differently. */
export const XPUB_ONBOARDING_MESSAGES: Readonly<Record<XpubReason, string>> = Object.freeze({
  ...XPUB_DIALOG_MESSAGES,
  looks_like_mnemonic:
    'That looks like a recovery phrase. Never paste your seed words. Vantrel only needs your extended PUBLIC key (xpub/zpub).',
  bad_length: 'That key looks too short or too long — try copying it again.',
});
