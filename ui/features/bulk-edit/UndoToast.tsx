// The toast after a bulk apply: the count and an undo that stays while it runs.
// An undo that fails says so and stays, with the way to try it again.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import type { Result } from '../transactions/ops';
import { announce, usePausableTimer } from '../ui';
import { updatedText } from './bulk';
import styles from './BulkEditor.module.css';

export const UNDO_TOAST_MS = 7000;
export const UNDO_FAILED = "Couldn't undo — nothing was changed back.";

export interface BulkApplied {
  /** Tells one apply's toast from the next. */
  id: number;
  count: number;
  /** What was done, when it is not an update ("Imported 12 transactions"). */
  text?: string;
  undo: () => Promise<Result>;
}

type Phase = { name: 'shown' } | { name: 'restoring' } | { name: 'failed'; error: string };

export function UndoToast({ applied, onDone }: { applied: BulkApplied; onDone: () => void }) {
  const [phase, setPhase] = useState<Phase>({ name: 'shown' });
  const box = useRef<HTMLDivElement>(null);
  // where the keyboard came from, to go back there if the toast goes while it holds focus
  const cameFrom = useRef<HTMLElement | null>(null);

  // the toast holds the keyboard (its button may have gone from under it: focus is then on the body)
  const holds = useRef(false);

  const finish = useRef(() => {});
  finish.current = () => {
    const active = document.activeElement;
    if (holds.current && (box.current?.contains(active) || !active || active === document.body)) {
      const back = cameFrom.current;
      if (back && back.isConnected && !back.closest('[inert]')) back.focus();
      else document.getElementById('content')?.focus();
    }
    onDone();
  };

  // only the first offer goes away by itself; a failure stays until dismissed
  const pause = usePausableTimer(UNDO_TOAST_MS, () => finish.current(), phase.name === 'shown');

  useEffect(() => {
    if (phase.name === 'shown') announce(`${updatedText(applied.count)}. Undo is available.`);
    else if (phase.name === 'failed') announce(`${UNDO_FAILED} ${phase.error}`, 'assertive');
  }, [phase, applied.count]);

  const undo = async () => {
    setPhase({ name: 'restoring' });
    const r = await applied.undo();
    if (r.error) setPhase({ name: 'failed', error: r.error });
    else finish.current();
  };

  return createPortal(
    <div
      ref={box}
      className={styles.toast}
      role="group"
      aria-label="Bulk edit"
      {...pause}
      onFocus={(e) => {
        if (!e.currentTarget.contains(e.relatedTarget as Node | null))
          cameFrom.current = e.relatedTarget as HTMLElement | null;
        holds.current = true;
        pause.onFocus();
      }}
      onBlur={(e) => {
        if (e.relatedTarget && !e.currentTarget.contains(e.relatedTarget as Node)) holds.current = false;
        pause.onBlur(e);
      }}
    >
      {phase.name === 'restoring' && <span>Restoring…</span>}
      {phase.name === 'shown' && (
        <>
          <span>{applied.text ?? updatedText(applied.count)}</span>
          <button type="button" className={styles.toastAction} onClick={() => void undo()}>
            Undo
          </button>
        </>
      )}
      {phase.name === 'failed' && (
        <>
          <span className={styles.toastText}>
            {UNDO_FAILED}
            <span className={styles.toastDetail}>{phase.error}</span>
          </span>
          <button type="button" className={styles.toastAction} onClick={() => void undo()}>
            Try again
          </button>
          <button type="button" className={styles.toastClose} onClick={() => finish.current()}>
            Dismiss
          </button>
        </>
      )}
    </div>,
    document.body,
  );
}
