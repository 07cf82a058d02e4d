// The price history for the bitcoin screen: the last good series at once (from
// this run or an earlier one), refreshed by a fetch unless it is under an hour
// old; a result that arrives after the screen closed is cached but not shown.
import { useEffect, useState } from 'react';
import { freshHistory, lastGoodHistory, loadHistory, type PricePoint } from '../../market/history';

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

export interface HistoryState {
  /** the series to draw: the fresh one, else the last good one while a newer one is fetched */
  series: PricePoint[] | null;
  /** a fetch for a newer series is running */
  refreshing: boolean;
}

export function useHistory(): HistoryState {
  const [state, setState] = useState<HistoryState>(() => ({ series: lastGoodHistory(), refreshing: !freshHistory() }));
  useEffect(() => {
    if (!state.refreshing) return;
    let open = true;
    loadOnce().then(
      (s) => {
        if (open) setState((was) => ({ series: s ?? was.series, refreshing: false }));
      },
      () => {
        if (open) setState((was) => ({ ...was, refreshing: false }));
      },
    );
    return () => {
      open = false;
    };
    // loads once per visit of the screen
  }, []);
  return state;
}
