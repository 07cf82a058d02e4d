// The scan behind a key's preview, shared by the wallet dialog and the
// onboarding step. A generation counter makes a superseded scan harmless: its
// progress and outcome are dropped while its requests run on in the background.
import { useCallback, useEffect, useRef, useState } from 'react';
import { failureText } from '../../data/change';
import type { ProgressCallback, ScanPosition } from '../../wallet';
import { previewXpub } from './operations';
import { SLOW_PREVIEW_MS, balanceOf } from './rules';
import { useSlowNotice } from './useSlowNotice';

export interface XpubPreview {
  /** The key or descriptor as it will be stored. */
  key: string;
  balance: number;
}

/** Whether the run that took this ticket is still the latest one. */
export type Ticket = () => boolean;

export function useXpubPreview(slowAfterMs: number = SLOW_PREVIEW_MS) {
  const [preview, setPreview] = useState<XpubPreview | null>(null);
  const [scanning, setScanning] = useState(false);
  const [count, setCount] = useState(0);
  const [at, setAt] = useState<ScanPosition | null>(null);
  const [slow, setSlow] = useState(false);
  const generation = useRef(0);

  useEffect(
    () => () => {
      generation.current++;
    },
    [],
  );

  useSlowNotice(scanning, setSlow, slowAfterMs);

  /** Drops every earlier run's progress and outcome; the new run's ticket tells whether it is still current. */
  const supersede = useCallback((): Ticket => {
    const g = ++generation.current;
    return () => generation.current === g;
  }, []);

  /** The progress callback of a run: the count and position, while it is current. */
  const progressOf = useCallback(
    (current: Ticket, withPosition = true): ProgressCallback =>
      (n, position) => {
        if (!current()) return;
        setCount(n);
        if (withPosition && position) setAt(position);
      },
    [],
  );

  /** Starts from nothing: no count, no position, no slow notice. */
  const resetProgress = useCallback(() => {
    setCount(0);
    setAt(null);
    setSlow(false);
  }, []);

  /**
   * Scans `key` (looking `gap` unused addresses ahead when given). Resolves
   * with the failure's text, with null once the preview is shown, or with
   * undefined when a later run or a stop took over.
   */
  const start = useCallback(
    (key: string, gap?: number): Promise<string | null | undefined> => {
      const current = supersede();
      resetProgress();
      setScanning(true);
      return previewXpub(key, undefined, progressOf(current), gap === undefined ? undefined : { gap }).then(
        (r) => {
          if (!current()) return undefined;
          setPreview({ key, balance: balanceOf(r.balance_btc) });
          setScanning(false);
          return null;
        },
        (e: unknown) => {
          if (!current()) return undefined;
          setScanning(false);
          return failureText(e);
        },
      );
    },
    [supersede, resetProgress, progressOf],
  );

  /** Leaves a running scan to finish unheard. */
  const stop = useCallback(() => {
    supersede();
    setScanning(false);
    setSlow(false);
  }, [supersede]);

  /** Forgets the shown preview. */
  const clear = useCallback(() => setPreview(null), []);

  return { preview, scanning, count, at, slow, start, stop, clear, supersede, progressOf, resetProgress };
}

export type XpubPreviewState = ReturnType<typeof useXpubPreview>;
