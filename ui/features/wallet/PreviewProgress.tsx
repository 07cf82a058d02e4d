import { Button } from '../ui';
import { ringFraction, scanPositionText } from './rules';
import type { WalletDialogState } from './useWalletDialog';
import styles from './WalletDialog.module.css';

const R = 30;
const CIRCUMFERENCE = 2 * Math.PI * R;

export function PreviewProgress({ s }: { s: WalletDialogState }) {
  const f = ringFraction(s.count);
  return (
    <div className={styles.progress}>
      <svg
        width={80}
        height={80}
        viewBox="0 0 80 80"
        role="progressbar"
        aria-label="Reading your wallet"
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={Math.round(f * 100)}
      >
        <circle cx={40} cy={40} r={R} className={styles.ringTrack} strokeWidth={6} fill="none" />
        <circle
          cx={40}
          cy={40}
          r={R}
          className={styles.ringFill}
          strokeWidth={6}
          fill="none"
          strokeLinecap="round"
          strokeDasharray={CIRCUMFERENCE}
          strokeDashoffset={CIRCUMFERENCE * (1 - f)}
          transform="rotate(-90 40 40)"
        />
      </svg>
      <p className={styles.progressTitle}>Reading your wallet</p>
      <p className={styles.progressLine} aria-live="polite">
        {s.count > 0 ? `Scanned ${s.count} addresses…` : 'Live query — this could take a while.'}
      </p>
      {s.at && <p className={styles.progressAt}>{scanPositionText(s.at)}</p>}
      {s.slow && (
        <div className={styles.slow} role="status">
          <p>
            Taking longer than usual — busy public node or a wallet with lots of history. Keep waiting, or enter your
            balance by hand.
          </p>
          <Button variant="secondary" onClick={s.enterManually}>
            Enter balance manually
          </Button>
        </div>
      )}
    </div>
  );
}
