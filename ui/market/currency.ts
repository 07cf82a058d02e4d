// Showing and typing money: the active display currency over stored US dollars,
// and the bitcoin amount texts every screen uses. Rounding is Intl's default,
// halves away from zero on the number's shortest decimal (1.005 → 1.01).
import { CURRENCIES, isCurrencyCode, SATS_PER_BTC, type Currency, type CurrencyCode } from './currencies';
import { formatDecimal, groupingOf } from './decimal';
import { getBtcPrice, getFxRate } from './spot';

export * from './currencies';

export type Denomination = 'sats' | 'btc';

let active: CurrencyCode = 'USD';

/** Sets the display currency; a code outside the table leaves US dollars active. */
export function setActiveCurrency(code: string): void {
  active = isCurrencyCode(code) ? code : 'USD';
}

export function getActiveCurrency(): CurrencyCode {
  return active;
}

export function getActiveSymbol(): string {
  return CURRENCIES[active].symbol;
}

function activeRecord(): Currency {
  return CURRENCIES[active];
}

const intlFormatters = new Map<string, Intl.NumberFormat>();

/** `n` with exactly `digits` decimals in a locale's digit grouping. */
function fixed(locale: string, digits: number, n: number): string {
  const g = groupingOf(locale);
  if (g) return formatDecimal(n, digits, g);
  // a locale the table may gain later: Intl, built once per shape
  const key = `${locale}|${digits}`;
  let f = intlFormatters.get(key);
  if (!f) {
    f = new Intl.NumberFormat(locale, { minimumFractionDigits: digits, maximumFractionDigits: digits });
    intlFormatters.set(key, f);
  }
  return f.format(n);
}

/** A number written with exactly `digits` decimals, halves away from zero, no grouping. */
export function toFixedDecimal(n: number, digits: number): string {
  return formatDecimal(n, digits, 'none');
}

/** Same, with the trailing ".0…" dropped when every decimal is zero. */
function trimmedDecimal(n: number, digits: number): string {
  const s = toFixedDecimal(n, digits);
  return digits > 0 && /\.0+$/.test(s) ? s.replace(/\.0+$/, '') : s;
}

export function usdToFiat(usd: number | string): number {
  return Number(usd) * getFxRate(active);
}

export function fiatToUsd(fiat: number | string): number {
  return Number(fiat) / getFxRate(active);
}

/** A US-dollar amount in the active currency, e.g. "$1,235", "-£9", "CHF 1,235". */
export function fmtFiat(usd: number | string, decimals = 0): string {
  const v = usdToFiat(usd);
  const c = activeRecord();
  const d = Math.min(decimals, c.maxDecimals);
  return `${v < 0 ? '-' : ''}${c.symbol}${fixed(c.locale, d, Math.abs(v))}`;
}

/** Whole sats grouped the en-US way, no unit ("1,234,567"). */
export function fmtSats(sats: number): string {
  return fixed('en-US', 0, Math.round(sats));
}

/** BTC with exactly four decimals, no grouping, no unit ("0.0123"). */
export function fmtBtc(btc: number): string {
  return toFixedDecimal(btc, 4);
}

export function unitLabel(denom: string): 'BTC' | 'sats' {
  return denom === 'btc' ? 'BTC' : 'sats';
}

function priceOr(p: number | null | undefined): number {
  return p ? p : getBtcPrice();
}

export function usdToSats(usd: number): number {
  return (usd / getBtcPrice()) * SATS_PER_BTC;
}

export function usdToBtc(usd: number): number {
  return usd / getBtcPrice();
}

export function btcToUsd(btc: number): number {
  return btc * getBtcPrice();
}

/** Sats at a given price per BTC; the spot price when it is absent or 0. */
export function usdToSatsAt(usd: number, priceUsd?: number | null): number {
  return (usd / priceOr(priceUsd)) * SATS_PER_BTC;
}

/** BTC at a given price per BTC; the spot price when it is absent or 0. */
export function usdToBtcAt(usd: number, priceUsd?: number | null): number {
  return usd / priceOr(priceUsd);
}

export function fmtBtcAmount(usd: number, denom: string): string {
  return fmtBtcAmountAt(usd, null, denom);
}

/** A bitcoin amount (no unit) at the price stored with a record, so it does not move with the market. */
export function fmtBtcAmountAt(usd: number, priceUsd: number | null | undefined, denom: string): string {
  return denom === 'btc' ? fmtBtc(usdToBtcAt(usd, priceUsd)) : fmtSats(usdToSatsAt(usd, priceUsd));
}

/** A short bitcoin amount with its unit for narrow columns ("1.50B sats", "150k sats", "0.0123 BTC"). */
export function fmtBtcCompact(usd: number, denom: string): string {
  return `${compactBtcNumber(usd, denom)} ${unitLabel(denom)}`;
}

function compactBtcNumber(usd: number, denom: string): string {
  if (denom === 'btc') return fmtBtc(usdToBtc(usd));
  const n = Math.abs(Math.round(usdToSats(usd)));
  if (n >= 1e9) return `${trimmedDecimal(n / 1e9, 2)}B`;
  if (n >= 1e6) return `${trimmedDecimal(n / 1e6, 1)}M`;
  if (n >= 1e5) return `${toFixedDecimal(n / 1e3, 0)}k`;
  if (n >= 1e3) return `${trimmedDecimal(n / 1e3, 1)}k`;
  return String(n);
}

/** A short fiat amount for chart axes ("$1.2M", "$64k", "$1.5k", "$999", "$0.50"). */
export function fmtFiatCompact(usd: number): string {
  const t = usdToFiat(usd);
  const s = getActiveSymbol();
  if (t >= 1e6) return `${s}${trimmedDecimal(t / 1e6, 1)}M`;
  if (t >= 1e3) return `${s}${t >= 1e4 ? toFixedDecimal(t / 1e3, 0) : trimmedDecimal(t / 1e3, 1)}k`;
  if (t >= 1) return `${s}${toFixedDecimal(t, 0)}`;
  return `${s}${toFixedDecimal(t, 2)}`;
}

/** What a fiat input keeps of typed text: only the digits 0-9 and ".". */
export function sanitizeFiatInput(text: string): string {
  return text.replace(/[^0-9.]/g, '');
}

/** What an amount field keeps of typed text: digits and the first "." only, so "1.2.3" becomes "1.23". */
export function sanitizeAmountInput(text: string): string {
  const kept = text.replace(/[^0-9.]/g, '');
  const dot = kept.indexOf('.');
  return dot < 0 ? kept : kept.slice(0, dot + 1) + kept.slice(dot + 1).replace(/\./g, '');
}

/** The number typed in a fiat field; empty or unreadable text counts as 0. */
export function parseFiatInput(text: string): number {
  const n = parseFloat(sanitizeFiatInput(text));
  return Number.isFinite(n) ? n : 0;
}

/** The US-dollar amount a fiat field holds. */
export function fiatInputToUsd(text: string): number {
  return fiatToUsd(parseFiatInput(text));
}

/** The text a fiat field shows when filled from stored dollars for editing (2 or 0 decimals). */
export function fiatInputFromUsd(usd: number, decimals: 0 | 2 = 2): string {
  return String(Number(toFixedDecimal(usdToFiat(usd), decimals)));
}
