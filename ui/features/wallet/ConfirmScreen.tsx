import { Button } from '../ui';
import { BalanceCard } from './BalanceCard';
import { KeyDetails } from './KeyDetails';
import { Message } from './Message';
import type { WalletDialogState } from './useWalletDialog';
import styles from './WalletDialog.module.css';

export function ConfirmScreen({ s }: { s: WalletDialogState }) {
  const locked = s.busy || s.status === 'done';
  return (
    <div className={styles.body}>
      <p className={styles.lead}>
        We found this balance. Save this wallet to track it? Nothing is stored until you confirm.
      </p>
      <BalanceCard label="PREVIEW BALANCE · READ-ONLY" btc={s.preview?.balance ?? 0} withSats={false} tone="preview" />
      {s.preview && <KeyDetails text={s.preview.key} />}
      <Message text={s.message} />
      <div className={styles.actions}>
        <Button block variant="accent" onClick={s.saveWallet} disabled={locked} busy={s.busy}>
          {s.busy ? 'Saving…' : s.status === 'done' ? 'Saved ✓' : 'Looks right — save wallet'}
        </Button>
        <Button block variant="secondary" onClick={s.useDifferentKey} disabled={locked}>
          Use a different key
        </Button>
      </div>
      <button type="button" className={styles.link} onClick={s.previewFurther} disabled={locked}>
        Balance looks low? Scan further
      </button>
    </div>
  );
}
