// "Your data lives only on this computer." — shown above every section until
// a recent backup exists or the user dismisses it for 30 days.
import { useState } from 'react';
import { nowMs } from '../../data/clock';
import type { Document } from '../../data/schema';
import { CloseGlyph } from '../../features/ui';
import { needsBackup, NUDGE_KEY, nudgeDismissed } from '../backupNudge';
import styles from './BackupBanner.module.css';

function readDismissal(): string | null {
  try {
    return window.localStorage.getItem(NUDGE_KEY);
  } catch {
    return null;
  }
}

export function BackupBanner({ loading, data, onBackUp }: { loading: boolean; data: Document; onBackUp: () => void }) {
  const [dismissed, setDismissed] = useState(() => nudgeDismissed(readDismissal(), nowMs()));
  if (dismissed || loading || !needsBackup(data, nowMs())) return null;

  const dismiss = () => {
    try {
      window.localStorage.setItem(NUDGE_KEY, String(nowMs()));
    } catch {
      // still hidden for this page load
    }
    setDismissed(true);
  };

  return (
    <div className={styles.banner} role="region" aria-label="Backup reminder">
      <span className={styles.icon} aria-hidden="true">
        <svg
          width="18"
          height="18"
          viewBox="0 0 24 24"
          fill="none"
          stroke="currentColor"
          strokeWidth="1.8"
          strokeLinecap="round"
          strokeLinejoin="round"
        >
          <path d="M12 3 4.5 6v5.5c0 4.4 3.1 8.2 7.5 9.5 4.4-1.3 7.5-5.1 7.5-9.5V6z" />
        </svg>
      </span>
      <p className={styles.text}>
        <strong>Your data lives only on this computer.</strong>
        {" Create an encrypted backup so a lost or broken machine can't take it with it."}
      </p>
      <button type="button" className={styles.action} onClick={onBackUp}>
        Back up now
      </button>
      <button type="button" className={styles.dismiss} aria-label="Dismiss" title="Dismiss" onClick={dismiss}>
        <CloseGlyph size={12} />
      </button>
    </div>
  );
}
