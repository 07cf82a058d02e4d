// A confirmation that shows for a moment ("Saved", "Copied") and goes away.
import { useCallback, useEffect, useState } from 'react';

/** [shown, show]: `show()` makes `shown` true for `ms`, restarting the time on each call. */
export function useFlash(ms: number): [boolean, () => void] {
  const [at, setAt] = useState<number | null>(null);
  useEffect(() => {
    if (at === null) return;
    const t = setTimeout(() => setAt(null), ms);
    return () => clearTimeout(t);
  }, [at, ms]);
  const show = useCallback(() => setAt((n) => (n ?? 0) + 1), []);
  return [at !== null, show];
}
