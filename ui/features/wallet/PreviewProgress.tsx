import { Button } from '../ui';
import { ringFraction, scanPositionText } from './rules';
import { ScanRing } from './ScanRing';
import type { WalletDialogState } from './useWalletDialog';
import styles from './WalletDialog.module.css';

export function PreviewProgress({ s }: { s: WalletDialogState }) {
  return (
    <div className={styles.progress}>
      <ScanRing fraction={ringFraction(s.count)} label="Reading your wallet" />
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
