// The first screen: what the questionnaire builds, and a way to restore instead.
import { useRef, useState } from 'react';
import { Button, useFocusOnClose } from '../../features/ui';
import { RestoreBox } from '../start/RestoreBox';
import { clearDraft, draftStorage } from './draft';
import { NeedleMark } from '../start/NeedleMark';
import styles from './Onboarding.module.css';
import flow from './Flow.module.css';

const POINTS = [
  ['Your Bitcoin', 'Wallet + exchange, synced automatically'],
  ['Your spending & income', 'What comes in, what goes out'],
  ['Your first goal', 'Something real to work toward'],
] as const;

/** A restored Document replaces this first run, so its draft goes too. */
function restored() {
  try {
    const storage = draftStorage();
    if (storage) clearDraft(storage);
  } finally {
    window.location.assign('/overview');
  }
}

export function IntroStep({ next }: { next: () => void }) {
  const [restoring, setRestoring] = useState(false);
  const restoreButton = useRef<HTMLButtonElement>(null);
  useFocusOnClose(restoring, () => restoreButton.current);
  return (
    <div className={`${styles.column} ${flow.intro}`}>
      <NeedleMark size={96} />
      <h1 className={styles.title}>
        In the next few minutes, Vantrel builds a picture of your financial life —{' '}
        <span className={styles.accentText}>in Bitcoin terms.</span>
      </h1>
      <ol className={flow.steps}>
        {POINTS.map(([title, sub], i) => (
          <li key={title}>
            <span className={flow.num} aria-hidden="true">
              {i + 1}
            </span>
            <span className={styles.cardText}>
              <span className={styles.cardTitle}>{title}</span>
              <span className={styles.cardSub}>{sub}</span>
            </span>
          </li>
        ))}
      </ol>
      <div className={styles.actions}>
        <Button variant="primary" block onClick={next}>
          Let's build it
        </Button>
        {restoring ? (
          <RestoreBox onCancel={() => setRestoring(false)} onRestored={restored} />
        ) : (
          <Button ref={restoreButton} variant="ghost" block onClick={() => setRestoring(true)}>
            Restore backup Vantrel file
          </Button>
        )}
      </div>
    </div>
  );
}
