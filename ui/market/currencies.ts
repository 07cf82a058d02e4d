// The display currencies. Stored amounts are always US dollars; these only
// change how amounts are shown and typed.

export const SATS_PER_BTC = 100_000_000;

export interface Currency {
  code: CurrencyCode;
  /** Written directly in front of the number; may end in a blank ("CHF "). */
  symbol: string;
  label: string;
  /** Number-formatting locale: digit grouping and decimal point. */
  locale: string;
  maxDecimals: number;
}

export const CURRENCY_CODES = ['USD', 'CAD', 'AUD', 'EUR', 'GBP', 'INR', 'JPY', 'CHF'] as const;
export type CurrencyCode = (typeof CURRENCY_CODES)[number];

export const CURRENCIES: Readonly<Record<CurrencyCode, Readonly<Currency>>> = Object.freeze({
  USD: { code: 'USD', symbol: '$', label: 'US Dollar', locale: 'en-US', maxDecimals: 2 },
  CAD: { code: 'CAD', symbol: '$', label: 'Canadian Dollar', locale: 'en-US', maxDecimals: 2 },
  AUD: { code: 'AUD', symbol: '$', label: 'Australian Dollar', locale: 'en-US', maxDecimals: 2 },
  EUR: { code: 'EUR', symbol: '€', label: 'Euro', locale: 'en-US', maxDecimals: 2 },
  GBP: { code: 'GBP', symbol: '£', label: 'British Pound', locale: 'en-US', maxDecimals: 2 },
  INR: { code: 'INR', symbol: '₹', label: 'Indian Rupee', locale: 'en-IN', maxDecimals: 2 },
  JPY: { code: 'JPY', symbol: '¥', label: 'Japanese Yen', locale: 'en-US', maxDecimals: 0 },
  CHF: { code: 'CHF', symbol: 'CHF ', label: 'Swiss Franc', locale: 'en-US', maxDecimals: 2 },
});

/** What a sentence calls amounts of each currency ("sats and pounds"). */
export const CURRENCY_NOUNS: Readonly<Record<CurrencyCode, string>> = Object.freeze({
  USD: 'dollars',
  CAD: 'dollars',
  AUD: 'dollars',
  EUR: 'euros',
  GBP: 'pounds',
  INR: 'rupees',
  JPY: 'yen',
  CHF: 'francs',
});

/** Currency units per US dollar when no live rate is known. */
export const FALLBACK_FX: Readonly<Record<CurrencyCode, number>> = Object.freeze({
  USD: 1,
  CAD: 1.42,
  AUD: 1.44,
  EUR: 0.87,
  GBP: 0.75,
  INR: 95,
  JPY: 161,
  CHF: 0.8,
});

export function isCurrencyCode(v: unknown): v is CurrencyCode {
  return typeof v === 'string' && (CURRENCY_CODES as readonly string[]).includes(v);
}

/** The settings list entry of a currency, e.g. "CHF — Swiss Franc (CHF)". */
export function currencyOptionLabel(code: CurrencyCode): string {
  const c = CURRENCIES[code];
  return `${c.code} — ${c.label} (${c.symbol.trim()})`;
}
