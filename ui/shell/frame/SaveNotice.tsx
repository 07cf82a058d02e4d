// The save notice: while changes wait to be saved after a failed save, a
// persistent line says so, with the host's message and "Try again"; it goes
// away after the next good save. It also tells once where a copy of a damaged
// data file was kept.
import { useEffect, useState } from 'react';
import { announce } from '../../features/ui';
import { useSaveStatus } from '../../hooks/useCache';
import { provider } from '../../data/cache';
import { SAVE_FAILED_TITLE, SAVE_FAILED_TEXT, keptCopyText } from '../saveTexts';
import styles from './SaveNotice.module.css';

export function SaveNotice({ inset = true }: { inset?: boolean }) {
  const status = useSaveStatus();
  const [trying, setTrying] = useState(false);
  const cls = `${styles.notice} ${inset ? styles.inset : ''}`;

  // said through the page's live region, which readers already follow
  const failed = status.error !== null;
  useEffect(() => {
    if (failed) announce(`${SAVE_FAILED_TITLE} ${SAVE_FAILED_TEXT}`, 'assertive');
  }, [failed]);
  const kept = status.keptCopy !== null && status.keptCopy !== undefined;
  useEffect(() => {
    if (kept) announce("Part of your saved data couldn't be read.");
  }, [kept]);

  if (status.error !== null) {
    const busy = trying || status.saving;
    const tryAgain = () => {
      setTrying(true);
      // the outcome shows in the status: the notice goes, or its message changes
      provider
        .saveNow()
        .catch(() => {})
        .finally(() => setTrying(false));
    };
    return (
      <div className={`${cls} ${styles.failed}`} role="region" aria-label="Unsaved changes">
        <div className={styles.text}>
          <strong>{SAVE_FAILED_TITLE}</strong>
          <span>{SAVE_FAILED_TEXT}</span>
          <code className={styles.detail}>{status.error}</code>
        </div>
        <button
          type="button"
          className={styles.action}
          onClick={tryAgain}
          disabled={busy}
          aria-busy={busy || undefined}
        >
          {busy ? 'Saving…' : 'Try again'}
        </button>
      </div>
    );
  }

  if (status.keptCopy) {
    return (
      <div className={`${cls} ${styles.info}`} role="region" aria-label="Damaged data kept">
        <div className={styles.text}>
          <strong>Part of your saved data couldn't be read.</strong>
          <span>{keptCopyText(status.keptCopy.parts)}</span>
          <code className={styles.detail}>{status.keptCopy.path}</code>
        </div>
        <button type="button" className={styles.action} onClick={() => provider.dismissKeptCopy()}>
          OK
        </button>
      </div>
    );
  }
  return null;
}
