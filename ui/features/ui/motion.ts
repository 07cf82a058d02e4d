// Motion helpers: whether the system asks for reduced motion, and a flag that
// turns on a moment after a component is shown (to start a CSS transition).
import { useEffect, useState, useSyncExternalStore } from 'react';

const QUERY = '(prefers-reduced-motion: reduce)';

function mediaQuery(): MediaQueryList | null {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function' ? window.matchMedia(QUERY) : null;
}

function subscribe(onChange: () => void): () => void {
  const mq = mediaQuery();
  mq?.addEventListener?.('change', onChange);
  return () => mq?.removeEventListener?.('change', onChange);
}

function reduced(): boolean {
  return mediaQuery()?.matches ?? false;
}

/** True while the system asks for reduced motion; follows changes of the setting. */
export function usePrefersReducedMotion(): boolean {
  return useSyncExternalStore(subscribe, reduced, () => false);
}

/** False at first, true `delayMs` after mounting (at once under reduced motion); the timer goes with the component. */
export function useShownAfter(delayMs: number): boolean {
  const still = usePrefersReducedMotion();
  const [on, setOn] = useState(still);
  useEffect(() => {
    if (still) {
      setOn(true);
      return;
    }
    const t = setTimeout(() => setOn(true), delayMs);
    return () => clearTimeout(t);
  }, [delayMs, still]);
  return on;
}
