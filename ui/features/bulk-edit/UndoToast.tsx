// The toast after a bulk apply: the count and an undo that stays while it runs.
// An undo that fails says so and stays, with the way to try it again.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import type { Result } from '../transactions/ops';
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
  const doneRef = useRef(onDone);
  doneRef.current = onDone;

  useEffect(() => {
    // only the first offer goes away by itself; a failure stays until dismissed
    if (phase.name !== 'shown') return;
    const t = setTimeout(() => doneRef.current(), UNDO_TOAST_MS);
    return () => clearTimeout(t);
  }, [phase.name]);

  const undo = async () => {
    setPhase({ name: 'restoring' });
    const r = await applied.undo();
    if (r.error) setPhase({ name: 'failed', error: r.error });
    else doneRef.current();
  };

  return createPortal(
    <div className={styles.toast} role={phase.name === 'failed' ? 'alert' : 'status'} aria-live="polite">
      {phase.name === 'restoring' && <span>Restoring…</span>}
      {phase.name === 'shown' && (
        <>
          <span>{applied.text ?? updatedText(applied.count)}</span>
          <button type="button" className={styles.toastAction} onClick={() => void undo()}>Undo</button>
        </>
      )}
      {phase.name === 'failed' && (
        <>
          <span className={styles.toastText}>
            {UNDO_FAILED}
            <span className={styles.toastDetail}>{phase.error}</span>
          </span>
          <button type="button" className={styles.toastAction} onClick={() => void undo()}>Try again</button>
          <button type="button" className={styles.toastClose} onClick={() => doneRef.current()}>Dismiss</button>
        </>
      )}
    </div>,
    document.body,
  );
}
