// Display preferences of the frame: taken from the stored settings once, then
// changed by the setters, which show the new value at once and store it; a
// failed store puts the previous value back.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { Denom, Unit } from '../features/context';
import { getActiveCurrency, setActiveCurrency } from '../market/currency';

export interface DisplayPrefs {
  unit: Unit;
  denom: Denom;
  currency: string;
  blurNetWorth: boolean;
  /** The user's "Increase contrast" choice (the system's wish is followed apart from it). */
  moreContrast: boolean;
}

/** Values until the Document has loaded. */
export const INITIAL_PREFS: Readonly<DisplayPrefs> = Object.freeze({
  unit: 'btc',
  denom: 'sats',
  currency: 'USD',
  blurNetWorth: false,
  moreContrast: false,
});

export interface StoredPrefs {
  defaultUnit?: string;
  denomination?: string;
  preferredCurrency?: string;
  blurNetWorthOnStart?: boolean;
  increaseContrast?: boolean;
}

export function prefsFromSettings(s: StoredPrefs): DisplayPrefs {
  return {
    unit: s.defaultUnit === 'usd' ? 'usd' : 'btc',
    denom: s.denomination === 'btc' ? 'btc' : 'sats',
    currency: s.preferredCurrency || 'USD',
    blurNetWorth: s.blurNetWorthOnStart === true,
    moreContrast: s.increaseContrast === true,
  };
}

/**
 * The settings patch for a preference change: a unit, denomination or currency
 * that is empty is left out; a flag is sent whenever it is given.
 */
export function prefsPatch(p: StoredPrefs): StoredPrefs {
  const patch: StoredPrefs = {};
  if (p.defaultUnit) patch.defaultUnit = p.defaultUnit;
  if (p.denomination) patch.denomination = p.denomination;
  if (p.preferredCurrency) patch.preferredCurrency = p.preferredCurrency;
  if (typeof p.blurNetWorthOnStart === 'boolean') patch.blurNetWorthOnStart = p.blurNetWorthOnStart;
  if (typeof p.increaseContrast === 'boolean') patch.increaseContrast = p.increaseContrast;
  return patch;
}

/** Stores a settings patch; never fails, reports `error` instead. */
export type PrefsStore = (patch: StoredPrefs) => Promise<{ error: string | null }>;

export interface DisplayPrefsApi extends DisplayPrefs {
  setUnit: (unit: Unit) => void;
  setDenom: (denom: Denom) => void;
  setCurrency: (code: string) => void;
  setBlurNetWorth: (on: boolean) => void;
  setMoreContrast: (on: boolean) => void;
}

/**
 * `settings` is read only the first time `loaded` is true; later changes of the
 * stored settings do not move these values again.
 */
export function useDisplayPrefs(loaded: boolean, settings: StoredPrefs, store: PrefsStore): DisplayPrefsApi {
  // Already loaded when the frame mounts: start from the stored values, with no first paint in the defaults.
  const [prefs, setPrefs] = useState<DisplayPrefs>(() => {
    if (!loaded) return INITIAL_PREFS;
    const p = prefsFromSettings(settings);
    setActiveCurrency(p.currency);
    return p;
  });
  const current = useRef(prefs);
  current.current = prefs;
  const taken = useRef(loaded);
  const storeRef = useRef(store);
  storeRef.current = store;

  useEffect(() => {
    if (!loaded || taken.current) return;
    taken.current = true;
    const p = prefsFromSettings(settings);
    setActiveCurrency(p.currency);
    setPrefs(p);
  }, [loaded, settings]);

  const change = useCallback(<K extends keyof DisplayPrefs>(key: K, value: DisplayPrefs[K], patch: StoredPrefs) => {
    const previous = current.current[key];
    const previousActive = getActiveCurrency();
    if (key === 'currency') setActiveCurrency(value as string);
    current.current = { ...current.current, [key]: value };
    setPrefs((p) => ({ ...p, [key]: value }));
    void storeRef
      .current(prefsPatch(patch))
      .then(
        (r) => r.error,
        (e: unknown) => (e instanceof Error ? e.message : String(e)),
      )
      .then((error) => {
        if (error === null) return;
        // Put back the old value, unless a newer choice has replaced ours meanwhile.
        if (current.current[key] !== value) return;
        if (key === 'currency') setActiveCurrency(previousActive);
        current.current = { ...current.current, [key]: previous };
        setPrefs((p) => ({ ...p, [key]: previous }));
      });
  }, []);

  return {
    ...prefs,
    setUnit: useCallback((u: Unit) => change('unit', u, { defaultUnit: u }), [change]),
    setDenom: useCallback((d: Denom) => change('denom', d, { denomination: d }), [change]),
    setCurrency: useCallback((c: string) => change('currency', c, { preferredCurrency: c }), [change]),
    setBlurNetWorth: useCallback((b: boolean) => change('blurNetWorth', b, { blurNetWorthOnStart: b }), [change]),
    setMoreContrast: useCallback((on: boolean) => change('moreContrast', on, { increaseContrast: on }), [change]),
  };
}
