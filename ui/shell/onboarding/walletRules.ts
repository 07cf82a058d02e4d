// Rules of the onboarding wallet step that do not depend on the screen.

/** This step's wording for each reason a pasted key is refused. */
export const XPUB_MESSAGES: Record<string, string> = {
  empty: 'Enter your extended public key.',
  looks_like_mnemonic: 'That looks like a recovery phrase. Never paste your seed words. Vantrel only needs your extended PUBLIC key (xpub/zpub).',
  looks_like_private_key: "That looks like a private key. Vantrel is read-only — never paste private keys. Use your wallet's exported xpub/zpub.",
  bad_prefix: "Doesn't look like an extended public key. It should start with xpub, ypub, or zpub.",
  bad_length: 'That key looks too short or too long — try copying it again.',
  invalid_key: 'This key looks corrupted — double-check that you copied every character.',
};

export const SLOW_SCAN_MS = 90_000;

/** How full the scanning ring is after `count` addresses; it never shows complete. */
export function ringFraction(count: number): number {
  return Math.min(0.95, 1 - Math.exp(-count / 45));
}

export function errorText(e: unknown): string {
  const m = e instanceof Error ? e.message : typeof e === 'string' ? e : '';
  return m || 'Something went wrong.';
}

/** A balance answer that is not a number counts as nothing. */
export function balanceOf(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
}
