import { useEffect, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { announce } from './announce';
import { usePausableTimer } from './pausableTimer';
import styles from './Toast.module.css';

export interface ToastProps {
  message: ReactNode;
  /** What readers hear; the message itself when it is text. */
  spoken?: string;
  /** Called when the toast has been shown long enough (or its action ran). */
  onDone: () => void;
  durationMs?: number;
  action?: { label: string; onClick: () => void };
}

/**
 * A short-lived message at the bottom of the window, said through the page's
 * live region; it waits while it has the pointer or the focus.
 */
export function Toast({ message, spoken, onDone, durationMs = 5000, action }: ToastProps) {
  const pause = usePausableTimer(durationMs, onDone);
  const text = spoken ?? (typeof message === 'string' ? message : '');
  useEffect(() => {
    if (text) announce(text);
  }, [text]);
  return createPortal(
    <div className={styles.toast} {...pause}>
      <span>{message}</span>
      {action && (
        <button
          type="button"
          className={styles.action}
          onClick={() => {
            action.onClick();
            onDone();
          }}
        >
          {action.label}
        </button>
      )}
    </div>,
    document.body,
  );
}
