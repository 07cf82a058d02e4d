import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { getActiveCurrency, setActiveCurrency } from '../market/currency';
import { prefsPatch, useDisplayPrefs, type PrefsStore, type StoredPrefs } from './prefs';

const stored: StoredPrefs = {
  defaultUnit: 'usd',
  denomination: 'btc',
  preferredCurrency: 'EUR',
  blurNetWorthOnStart: true,
  increaseContrast: false,
};

/** A store whose answers the test releases one by one. */
function controlledStore() {
  const calls: { patch: StoredPrefs; settle: (error: string | null) => void }[] = [];
  const store: PrefsStore = (patch) =>
    new Promise((resolve) => {
      calls.push({ patch, settle: (error) => resolve({ error }) });
    });
  return { store, calls };
}

afterEach(() => {
  cleanup();
  setActiveCurrency('USD');
});

describe('display preferences', () => {
  it('start from the defaults and take the stored settings once, on the first load only', () => {
    const { store } = controlledStore();
    const { result, rerender } = renderHook(({ loaded, s }) => useDisplayPrefs(loaded, s, store), {
      initialProps: { loaded: false, s: stored },
    });
    expect(result.current).toMatchObject({ unit: 'btc', denom: 'sats', currency: 'USD', blurNetWorth: false });
    rerender({ loaded: true, s: stored });
    expect(result.current).toMatchObject({ unit: 'usd', denom: 'btc', currency: 'EUR', blurNetWorth: true });
    expect(getActiveCurrency()).toBe('EUR');
    rerender({ loaded: true, s: { ...stored, preferredCurrency: 'GBP', defaultUnit: 'btc' } });
    expect(result.current).toMatchObject({ unit: 'usd', currency: 'EUR' });
  });

  it('show a change at once, store it, and put back the previous value (and active currency) when storing fails', async () => {
    const { store, calls } = controlledStore();
    const { result } = renderHook(() => useDisplayPrefs(true, stored, store));
    act(() => result.current.setCurrency('JPY'));
    expect(result.current.currency).toBe('JPY');
    expect(getActiveCurrency()).toBe('JPY');
    expect(calls[0]!.patch).toEqual({ preferredCurrency: 'JPY' });
    await act(async () => calls[0]!.settle('disk full'));
    expect(result.current.currency).toBe('EUR');
    expect(getActiveCurrency()).toBe('EUR');

    act(() => result.current.setBlurNetWorth(false));
    expect(calls[1]!.patch).toEqual({ blurNetWorthOnStart: false });
    await act(async () => calls[1]!.settle(null));
    expect(result.current.blurNetWorth).toBe(false);

    // the contrast switch goes the same way: shown, stored, put back on failure
    act(() => result.current.setMoreContrast(true));
    expect(result.current.moreContrast).toBe(true);
    expect(calls[2]!.patch).toEqual({ increaseContrast: true });
    await act(async () => calls[2]!.settle('disk full'));
    expect(result.current.moreContrast).toBe(false);

    act(() => result.current.setUnit('btc'));
    act(() => result.current.setDenom('sats'));
    expect(calls.slice(3).map((c) => c.patch)).toEqual([{ defaultUnit: 'btc' }, { denomination: 'sats' }]);
    await act(async () => {
      calls[3]!.settle('no');
      calls[4]!.settle('no');
    });
    expect(result.current).toMatchObject({ unit: 'usd', denom: 'btc' });
  });

  it('a late failure does not undo a newer choice', async () => {
    const { store, calls } = controlledStore();
    const { result } = renderHook(() => useDisplayPrefs(true, stored, store));
    act(() => result.current.setCurrency('JPY'));
    act(() => result.current.setCurrency('CHF'));
    await act(async () => {
      calls[1]!.settle(null);
      calls[0]!.settle('stale failure');
    });
    expect(result.current.currency).toBe('CHF');
    expect(getActiveCurrency()).toBe('CHF');
  });

  it('leave empty unit, denomination and currency out of the stored patch, but always send a given blur flag', () => {
    expect(
      prefsPatch({ defaultUnit: '', denomination: '', preferredCurrency: '', blurNetWorthOnStart: false }),
    ).toEqual({ blurNetWorthOnStart: false });
    expect(prefsPatch({ preferredCurrency: 'CAD' })).toEqual({ preferredCurrency: 'CAD' });
  });
});

describe('display preferences on a frame mounted after the load', () => {
  it('draw the stored values from the first render on', () => {
    const { store } = controlledStore();
    const seen: string[] = [];
    renderHook(() => {
      const p = useDisplayPrefs(true, stored, store);
      seen.push(`${p.unit}/${p.denom}/${p.currency}`);
      return p;
    });
    expect(seen[0]).toBe('usd/btc/EUR');
    expect(getActiveCurrency()).toBe('EUR');
  });
});
