// The "taking longer than usual" notice of a running preview.
import { useEffect } from 'react';
import { SLOW_PREVIEW_MS } from './rules';

/**
 * Calls `setSlow(true)` once `active` has held for `ms` without a break. The
 * caller clears the flag itself when a new preview starts.
 */
export function useSlowNotice(active: boolean, setSlow: (slow: boolean) => void, ms: number = SLOW_PREVIEW_MS): void {
  useEffect(() => {
    if (!active) return;
    const t = setTimeout(() => setSlow(true), ms);
    return () => clearTimeout(t);
  }, [active, setSlow, ms]);
}
