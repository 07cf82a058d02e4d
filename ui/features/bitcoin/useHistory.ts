// The price history for the bitcoin screen: the fresh cache at once, else a
// fetch; a result that arrives after the screen closed is cached but not shown.
import { useEffect, useState } from 'react';
import { freshHistory, loadHistory, type PricePoint } from '../../market/history';

let pending: Promise<PricePoint[] | null> | null = null;

/** One load at a time: a screen opened while a load runs waits for that one. */
function loadOnce(): Promise<PricePoint[] | null> {
  pending ??= loadHistory().finally(() => {
    pending = null;
    // the first-render benchmark reads when the history was ready
    globalThis.performance?.mark?.('vantrel:history-arrived');
  });
  return pending;
}

/**
 * Starts loading the history before the screen is drawn, so that the request
 * runs while the Document is still being read (the page opened on "/bitcoin").
 */
export function prefetchHistory(): void {
  if (!freshHistory()) void loadOnce().catch(() => {});
}

export function useHistory(): PricePoint[] | null {
  const [series, setSeries] = useState<PricePoint[] | null>(freshHistory);
  useEffect(() => {
    if (series) return;
    let open = true;
    loadOnce().then((s) => {
      if (open && s) setSeries(s);
    }, () => {});
    return () => {
      open = false;
    };
    // loads once per visit of the screen
  }, []);
  return series;
}
