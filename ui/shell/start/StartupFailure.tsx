// Shown instead of a blank page when the stored data could not be loaded.
// Nothing is written until the user picks one of the ways out; a data file
// that cannot be opened is kept aside, never deleted, and the screen says where.
import { useRef, useState } from 'react';
import { Button, Notice, useFocusOnClose } from '../../features/ui';
import { useEraseAndStartOver } from '../erase';
import { ERASED_TEXT, KeptAside } from './KeptAside';
import { startupFailureText } from './failureText';
import { RestoreBox } from './RestoreBox';
import styles from './StartupFailure.module.css';

/** After an erase or a restore that kept the unreadable file aside. */
interface Kept {
  path: string;
  next: string;
  done: string;
}

export function StartupFailure({ message }: { message: string }) {
  const [restoring, setRestoring] = useState(false);
  const restoreButton = useRef<HTMLButtonElement>(null);
  useFocusOnClose(restoring, () => restoreButton.current);
  const [kept, setKept] = useState<Kept | null>(null);

  const goOn = (path: string | null, next: string, done: string) => {
    if (path) setKept({ path, next, done });
    else window.location.assign(next);
  };

  const { erasing, error: eraseError, erase } = useEraseAndStartOver((path) => goOn(path, '/onboarding', ERASED_TEXT));

  if (kept) {
    return (
      <main className={styles.page}>
        <KeptAside path={kept.path} done={kept.done} next={kept.next} />
      </main>
    );
  }

  return (
    <main className={styles.page}>
      <div className={styles.card} role="alert" aria-labelledby="startup-failure-title">
        <span className={styles.icon} aria-hidden="true">
          <svg
            width="26"
            height="26"
            viewBox="0 0 24 24"
            fill="none"
            stroke="currentColor"
            strokeWidth="2"
            strokeLinecap="round"
            strokeLinejoin="round"
          >
            <path d="M12 3 2 20h20zM12 10v4M12 17h.01" />
          </svg>
        </span>
        <h1 id="startup-failure-title" className={styles.title}>
          Vantrel couldn't open your data
        </h1>
        <p className={styles.message} data-testid="startup-message">
          {startupFailureText(message)}
        </p>
        <p className={styles.explain}>
          Your data was not changed. You can try again, restore it from a .vantrel backup file, or erase everything on
          this computer and start over. A data file that can&apos;t be opened is kept aside, not deleted.
        </p>
        {eraseError && <Notice>{eraseError}</Notice>}
        {restoring ? (
          <RestoreBox
            replaceUnreadable
            onCancel={() => setRestoring(false)}
            onRestored={(r) => goOn(r.keptAside, '/overview', 'Your backup was restored.')}
          />
        ) : (
          <div className={styles.actions}>
            <Button variant="secondary" onClick={() => window.location.reload()} disabled={erasing}>
              Try again
            </Button>
            <Button ref={restoreButton} variant="primary" onClick={() => setRestoring(true)} disabled={erasing}>
              Restore from backup
            </Button>
            <Button variant="danger" onClick={erase} busy={erasing}>
              {erasing ? 'Erasing…' : 'Erase & Start Over'}
            </Button>
          </div>
        )}
      </div>
    </main>
  );
}
