// Shown instead of a blank page when the stored data could not be loaded.
// Nothing is written until the user picks one of the two ways out.
import { useState } from 'react';
import { Button, Notice } from '../../features/ui';
import { confirmErase, eraseAll } from '../erase';
import { failureText } from '../../data/change';
import { RestoreBox } from './RestoreBox';
import styles from './StartupFailure.module.css';

export function StartupFailure({ message }: { message: string }) {
  const [restoring, setRestoring] = useState(false);
  const [erasing, setErasing] = useState(false);
  const [eraseError, setEraseError] = useState<string | null>(null);

  const erase = async () => {
    setEraseError(null);
    let ok = false;
    try {
      ok = await confirmErase();
    } catch (e) {
      setEraseError(failureText(e));
      return;
    }
    if (!ok) return;
    setErasing(true);
    try {
      await eraseAll();
      window.location.assign('/onboarding');
    } catch (e) {
      setEraseError(failureText(e));
      setErasing(false);
    }
  };

  return (
    <main className={styles.page}>
      <div className={styles.card} role="alert" aria-labelledby="startup-failure-title">
        <span className={styles.icon} aria-hidden="true">
          <svg width="26" height="26" viewBox="0 0 24 24" fill="none" stroke="currentColor" strokeWidth="2"
            strokeLinecap="round" strokeLinejoin="round"><path d="M12 3 2 20h20zM12 10v4M12 17h.01" /></svg>
        </span>
        <h1 id="startup-failure-title" className={styles.title}>Vantrel couldn't open your data</h1>
        <p className={styles.message} data-testid="startup-message">{message}</p>
        <p className={styles.explain}>
          Your data was not changed. You can restore it from a .vantrel backup file, or erase
          everything on this computer and start over.
        </p>
        {eraseError && <Notice>{eraseError}</Notice>}
        {restoring ? (
          <RestoreBox onCancel={() => setRestoring(false)} />
        ) : (
          <div className={styles.actions}>
            <Button variant="primary" onClick={() => setRestoring(true)} disabled={erasing}>Restore from backup</Button>
            <Button variant="danger" onClick={erase} busy={erasing}>
              {erasing ? 'Erasing…' : 'Erase & Start Over'}
            </Button>
          </div>
        )}
      </div>
    </main>
  );
}
