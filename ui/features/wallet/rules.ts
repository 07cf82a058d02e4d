// Small rules of the wallet screens (dialog and onboarding step), kept apart from the screens.
import { SCRIPT_TYPE_LABELS, keyPreview, type ScanPosition, type XpubReason } from '../../wallet';

/** How long a preview may run before the wallet screens offer a typed balance instead. */
export const SLOW_PREVIEW_MS = 90_000;
/** How long "Saved ✓" / "Updated ✓" stays before the dialog closes. */
export const CLOSE_AFTER_SUCCESS_MS = 1_100;

export const XPUB_PLACEHOLDER = 'zpub6rFR7y4Q2AijBEqTUquhVz398htDFrtymD9x…  paste here';

/** How full the preview ring is after `scanned` lookups; it never shows done. */
export function ringFraction(scanned: number): number {
  return Math.min(0.95, 1 - Math.exp(-scanned / 45));
}

/** A balance answer that is not a number counts as nothing. */
export function balanceOf(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? n : 0;
}

/** A stored balance as the amount field shows it: plain decimals, empty for 0. */
export function amountFieldText(balanceBtc: number): string {
  if (!(balanceBtc > 0)) return '';
  return balanceBtc.toFixed(8).replace(/\.?0+$/, '');
}

/** The typed amount as a number; NaN when it is no number at all. */
export function parseBtcInput(text: string): number {
  return text.trim() === '' || text === '.' ? Number.NaN : Number(text);
}

/** Where a scan has got to, e.g. "Now at Native SegWit (P2WPKH) receive address #35". */
export function scanPositionText(at: ScanPosition): string {
  return `Now at ${SCRIPT_TYPE_LABELS[at.type]} ${at.chain === 0 ? 'receive' : 'change'} address #${at.index}`;
}

/**
 * A pasted key or descriptor, checked before anything is fetched: the text to
 * scan and store (as given, less surrounding blanks) or what to tell the user,
 * worded by the screen for a bare key.
 */
export function checkWalletKey(
  text: string,
  xpubMessages: Readonly<Record<XpubReason, string>>,
): { ok: true; key: string } | { ok: false; message: string } {
  const check = keyPreview(text);
  if (check.ok) return { ok: true, key: text.trim() };
  return { ok: false, message: check.source === 'xpub' ? xpubMessages[check.reason] : check.message };
}
