// After an erase or a restore that kept an unreadable data file aside instead
// of deleting it: where it is, and the way on.
import { Button } from '../../features/ui';
import styles from './StartupFailure.module.css';

export const ERASED_TEXT = 'Everything on this computer was erased.';

export function KeptAside({
  path,
  done,
  next,
  heading: H = 'h1',
}: {
  path: string;
  /** What was done, as the title. */
  done: string;
  /** Where "Continue" goes. */
  next: string;
  heading?: 'h1' | 'h2';
}) {
  return (
    <div className={`${styles.card} ${styles.centred}`} role="status" aria-labelledby="kept-aside-title">
      <H id="kept-aside-title" className={styles.title}>
        {done}
      </H>
      <p className={styles.explain}>
        The data file Vantrel couldn&apos;t open was not deleted. It is kept here, in case its key turns up again:
      </p>
      <code className={styles.path} data-testid="kept-aside-path">
        {path}
      </code>
      <div className={styles.actions}>
        <Button variant="primary" onClick={() => window.location.assign(next)} autoFocus>
          Continue
        </Button>
      </div>
    </div>
  );
}
