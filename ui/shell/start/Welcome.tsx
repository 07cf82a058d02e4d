// First-run landing: what Vantrel is, "Get started", or restore a backup.
import { useRef, useState } from 'react';
import { Button, useFocusOnClose } from '../../features/ui';
import { NeedleMark } from './NeedleMark';
import { RestoreBox } from './RestoreBox';
import styles from './Welcome.module.css';

const POINTS = [
  {
    title: 'Your financial life, in Bitcoin',
    text: 'Net worth, spending, and goals — measured the way you already think: in sats.',
    icon: 'M4 19V11M10 19V6M16 19v-9M22 19H2',
  },
  {
    title: 'Private by design',
    text: 'Everything lives encrypted on this computer. No account. No cloud. Vantrel cannot read your data.',
    icon: 'M6 11V8a6 6 0 0 1 12 0v3M5 11h14v10H5zM12 15v2',
  },
  {
    title: 'Your keys stay yours',
    text: 'Watch-only via xpub — balances are read on-device and nothing can ever move funds.',
    icon: 'M14.5 9.5a4.5 4.5 0 1 0-3.6 4.4L13 16h2v2h2v2h3v-3l-5.6-5.6c.7-.7 1.1-1.7 1.1-2.9zM9 8.5h.01',
  },
];

export function Welcome({ loaded }: { loaded: boolean }) {
  const [restoring, setRestoring] = useState(false);
  const restoreButton = useRef<HTMLButtonElement>(null);
  useFocusOnClose(restoring, () => restoreButton.current);
  return (
    <main className={styles.page}>
      <div className={styles.column}>
        <NeedleMark />
        <h1 className={styles.name}>Vantrel</h1>
        <p className={styles.tagline}>
          Your Financial Life, <span className={styles.accent}>in Bitcoin.</span>
        </p>

        <ul className={styles.points}>
          {POINTS.map((p) => (
            <li key={p.title} className={styles.point}>
              <span className={styles.pointIcon} aria-hidden="true">
                <svg
                  width="20"
                  height="20"
                  viewBox="0 0 24 24"
                  fill="none"
                  stroke="currentColor"
                  strokeWidth="1.8"
                  strokeLinecap="round"
                  strokeLinejoin="round"
                >
                  <path d={p.icon} />
                </svg>
              </span>
              <span>
                <strong className={styles.pointTitle}>{p.title}</strong>
                <span className={styles.pointText}>{p.text}</span>
              </span>
            </li>
          ))}
        </ul>

        {restoring ? (
          <RestoreBox onCancel={() => setRestoring(false)} enabled={loaded} />
        ) : (
          <div className={styles.actions}>
            <Button variant="accent" block onClick={() => window.location.assign('/onboarding')}>
              Get started
            </Button>
            <Button ref={restoreButton} variant="ghost" block onClick={() => setRestoring(true)}>
              Restore backup Vantrel file
            </Button>
          </div>
        )}
      </div>
    </main>
  );
}
