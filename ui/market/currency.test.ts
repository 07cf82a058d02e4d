import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  currencyOptionLabel,
  fiatInputFromUsd,
  fiatInputToUsd,
  fiatToUsd,
  fmtBtc,
  fmtBtcAmount,
  fmtBtcAmountAt,
  fmtBtcCompact,
  fmtFiat,
  fmtFiatCompact,
  fmtSats,
  getActiveCurrency,
  getActiveSymbol,
  isCurrencyCode,
  sanitizeAmountInput,
  sanitizeFiatInput,
  setActiveCurrency,
  unitLabel,
  usdToFiat,
  usdToSatsAt,
} from './currency';
import { resetBtcPrice, setBtcPrice } from './spot';

beforeEach(() => {
  resetBtcPrice();
  setActiveCurrency('USD');
});
afterEach(() => {
  resetBtcPrice();
  setActiveCurrency('USD');
});

describe('fmtFiat', () => {
  it.each([
    ['USD', 1234.5, 0, '$1,235'],
    ['USD', 1234.5, 2, '$1,234.50'],
    ['USD', 12.5, 2, '$12.50'],
    ['USD', 1.005, 2, '$1.01'],
    ['USD', 0.5, 0, '$1'],
    ['USD', -0.5, 0, '-$1'],
    ['USD', -0.3, 0, '-$0'],
    ['USD', 0, 0, '$0'],
    ['JPY', 1234.5, 2, '¥198,755'],
    ['INR', 1000, 0, '₹95,000'],
    ['INR', 100000, 0, '₹95,00,000'],
    ['INR', 13000, 0, '₹12,35,000'],
    ['GBP', -12.4, 0, '-£9'],
    ['EUR', 50, 0, '€44'],
    ['CHF', 1543.75, 0, 'CHF 1,235'],
    ['CAD', 100, 2, '$142.00'],
  ])('%s %d (%d decimals) → %s', (code, usd, d, want) => {
    setActiveCurrency(code);
    expect(fmtFiat(usd, d)).toBe(want);
  });

  it('shows unreadable input as NaN', () => {
    expect(fmtFiat('abc')).toBe('$NaN');
    expect(usdToFiat('12')).toBe(12);
  });

  it('converts through the live rate once one is known', () => {
    setBtcPrice({ usd: 100_000, prices: { USD: 100_000, EUR: 90_000 } });
    setActiveCurrency('EUR');
    expect(usdToFiat(100)).toBeCloseTo(90);
    expect(fiatToUsd(90)).toBeCloseTo(100);
    expect(fmtFiat(100)).toBe('€90');
  });
});

describe('active currency', () => {
  it('accepts only the eight upper-case codes', () => {
    expect(isCurrencyCode('EUR')).toBe(true);
    for (const v of ['usd', 'SEK', '', null, 1]) expect(isCurrencyCode(v)).toBe(false);
  });

  it('keeps US dollars active for a code outside the table', () => {
    setActiveCurrency('EUR');
    setActiveCurrency('SEK');
    expect(getActiveCurrency()).toBe('USD');
    expect(getActiveSymbol()).toBe('$');
  });

  it('labels the settings list entries', () => {
    expect(currencyOptionLabel('CHF')).toBe('CHF — Swiss Franc (CHF)');
    expect(currencyOptionLabel('EUR')).toBe('EUR — Euro (€)');
  });
});

describe('bitcoin amounts', () => {
  it.each([
    [999.5, '1,000'],
    [0, '0'],
    [1234567, '1,234,567'],
    [1234567.4, '1,234,567'],
  ])('fmtSats(%d) → %s', (n, want) => expect(fmtSats(n)).toBe(want));

  it.each([
    [0.00004, '0.0000'],
    [1, '1.0000'],
    [0.0123, '0.0123'],
    [12345.6789, '12345.6789'],
    [0.00005, '0.0001'],
  ])('fmtBtc(%d) → %s', (n, want) => expect(fmtBtc(n)).toBe(want));

  it('names the unit', () => {
    expect(unitLabel('btc')).toBe('BTC');
    expect(unitLabel('sats')).toBe('sats');
    expect(unitLabel('anything')).toBe('sats');
  });

  it('prices at the stored price, falling back to spot when absent or 0', () => {
    // spot 64000
    expect(fmtBtcAmount(640, 'sats')).toBe('1,000,000');
    expect(fmtBtcAmount(640, 'btc')).toBe('0.0100');
    expect(fmtBtcAmountAt(640, 32000, 'sats')).toBe('2,000,000');
    expect(fmtBtcAmountAt(640, null, 'sats')).toBe('1,000,000');
    expect(fmtBtcAmountAt(640, 0, 'btc')).toBe('0.0100');
    expect(usdToSatsAt(1, 100_000_000)).toBe(1);
  });

  // amounts as sats at the initial spot price of 64000
  const usdFor = (sats: number) => (sats / 1e8) * 64000;
  it.each([
    [1_000_000_000, '1B sats'],
    [2_000_000_000, '2B sats'],
    [1_500_000_000, '1.50B sats'],
    [1_200_000, '1.2M sats'],
    [3_000_000, '3M sats'],
    [150_000, '150k sats'],
    [1_500, '1.5k sats'],
    [2_000, '2k sats'],
    [999, '999 sats'],
    [-150_000, '150k sats'],
  ])('fmtBtcCompact of %d sats → %s', (sats, want) => {
    expect(fmtBtcCompact(usdFor(sats), 'sats')).toBe(want);
  });

  it('fmtBtcCompact in BTC has four decimals', () => {
    expect(fmtBtcCompact(usdFor(1_230_000), 'btc')).toBe('0.0123 BTC');
  });
});

describe('fmtFiatCompact', () => {
  it.each([
    [0.5, '$0.50'],
    [999.4, '$999'],
    [1500, '$1.5k'],
    [2000, '$2k'],
    [15000, '$15k'],
    [64000, '$64k'],
    [1_000_000, '$1M'],
    [1_200_000, '$1.2M'],
  ])('%d → %s', (usd, want) => expect(fmtFiatCompact(usd)).toBe(want));

  it('uses the active currency', () => {
    setActiveCurrency('CHF');
    expect(fmtFiatCompact(10000)).toBe('CHF 8k');
  });
});

describe('fiat input', () => {
  it.each([
    ['1,234.50', '1234.50', 1234.5],
    ['$12', '12', 12],
    ['', '', 0],
    ['.', '.', 0],
    ['abc', '', 0],
    ['-5', '5', 5],
  ])('%j keeps %j and reads %d', (typed, kept, usd) => {
    expect(sanitizeFiatInput(typed)).toBe(kept);
    expect(fiatInputToUsd(typed)).toBe(usd);
  });

  it.each([
    ['1.2.3', '1.23'],
    ['a0.5b', '0.5'],
    ['..1', '.1'],
    ['12', '12'],
    ['$1,200.50', '1200.50'],
    ['abc', ''],
    ['.5', '.5'],
  ])('an amount field keeps %j of %j', (typed, kept) => {
    expect(sanitizeAmountInput(typed)).toBe(kept);
  });

  it('converts the typed amount from the active currency and back for editing', () => {
    setActiveCurrency('EUR');
    expect(fiatInputToUsd('87')).toBeCloseTo(100);
    expect(fiatInputFromUsd(50)).toBe('43.5');
    expect(fiatInputFromUsd(1234.56, 0)).toBe('1074');
  });
});
