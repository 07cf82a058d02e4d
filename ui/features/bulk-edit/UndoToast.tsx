// The toast after a bulk apply: the count and an undo that stays while it runs.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import type { Result } from '../transactions/ops';
import { updatedText } from './bulk';
import styles from './BulkEditor.module.css';

export const UNDO_TOAST_MS = 7000;

export interface BulkApplied {
  /** Tells one apply's toast from the next. */
  id: number;
  count: number;
  undo: () => Promise<Result>;
}

export function UndoToast({ applied, onDone }: { applied: BulkApplied; onDone: () => void }) {
  const [restoring, setRestoring] = useState(false);
  const doneRef = useRef(onDone);
  doneRef.current = onDone;

  useEffect(() => {
    if (restoring) return;
    const t = setTimeout(() => doneRef.current(), UNDO_TOAST_MS);
    return () => clearTimeout(t);
  }, [restoring]);

  const undo = async () => {
    setRestoring(true);
    await applied.undo();
    doneRef.current();
  };

  return createPortal(
    <div className={styles.toast} role="status" aria-live="polite">
      {restoring ? (
        <span>Restoring…</span>
      ) : (
        <>
          <span>{updatedText(applied.count)}</span>
          <button type="button" className={styles.toastAction} onClick={() => void undo()}>Undo</button>
        </>
      )}
    </div>,
    document.body,
  );
}
