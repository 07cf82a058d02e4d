import { useEffect, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import styles from './Toast.module.css';

export interface ToastProps {
  message: ReactNode;
  /** Called when the toast has been shown long enough (or its action ran). */
  onDone: () => void;
  durationMs?: number;
  action?: { label: string; onClick: () => void };
}

/** A short-lived message at the bottom of the window, read by screen readers. */
export function Toast({ message, onDone, durationMs = 5000, action }: ToastProps) {
  useEffect(() => {
    const t = setTimeout(onDone, durationMs);
    return () => clearTimeout(t);
  }, [onDone, durationMs]);
  return createPortal(
    <div className={styles.toast} role="status" aria-live="polite">
      <span>{message}</span>
      {action && (
        <button type="button" className={styles.action} onClick={() => { action.onClick(); onDone(); }}>
          {action.label}
        </button>
      )}
    </div>,
    document.body,
  );
}
