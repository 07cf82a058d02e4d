import { useEffect, useState } from 'react';

/** Delay before the open look is applied, so the fade-in transition runs. */
export const FADE_IN_DELAY_MS = 20;
/** How long a closed layer stays mounted so that it can fade out. */
export const FADE_OUT_MS = 300;

/**
 * Mount/visibility pair for a layer that fades: mounted at once when opened,
 * shown 20 ms later; hidden at once when closed, unmounted 300 ms later.
 */
export function useFade(open: boolean): { mounted: boolean; shown: boolean } {
  const [mounted, setMounted] = useState(open);
  const [shown, setShown] = useState(false);

  useEffect(() => {
    if (open) {
      setMounted(true);
      const t = setTimeout(() => setShown(true), FADE_IN_DELAY_MS);
      return () => clearTimeout(t);
    }
    setShown(false);
    const t = setTimeout(() => setMounted(false), FADE_OUT_MS);
    return () => clearTimeout(t);
  }, [open]);

  return { mounted: mounted || open, shown: open && shown };
}
