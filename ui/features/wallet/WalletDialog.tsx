// The wallet dialog: connect a watched wallet through its extended public key,
// preview and confirm its balance, type a balance by hand, re-sync, replace or
// remove. Nothing is stored before the user confirms.
import { useDataViews } from '../context';
import { Dialog } from '../ui';
import type { WalletMode } from '../../data/schema';
import { useWalletDialog, type WalletDialogInput } from './useWalletDialog';
import { WalletView } from './WalletView';
import { InputScreen } from './InputScreen';
import { PreviewProgress } from './PreviewProgress';
import { ConfirmScreen } from './ConfirmScreen';
import styles from './WalletDialog.module.css';

export type WalletDialogBodyProps = Omit<WalletDialogInput, 'onChanged'> & { onChanged?: () => void };

const noop = () => {};

/** The dialog for given wallet facts; the frame's window below reads them from the shell. */
export function WalletDialogBody(props: WalletDialogBodyProps) {
  const { open, onClose, hasWallet, mode, balanceBtc } = props;
  const s = useWalletDialog({ ...props, onChanged: props.onChanged ?? noop });
  const title = {
    wallet: mode === 'manual' ? 'Bitcoin balance' : 'Bitcoin wallet',
    input: s.tab === 'manual' ? 'Enter your balance' : 'Connect your wallet',
    previewing: 'Connect your wallet',
    confirm: 'Confirm your wallet',
  }[s.screen];

  return (
    <Dialog open={open} onClose={onClose} title={title} width={460} className={styles.dialog}>
      {s.screen === 'wallet' && (
        <WalletView s={s} mode={mode === 'manual' ? 'manual' : 'xpub'} balanceBtc={balanceBtc} />
      )}
      {s.screen === 'input' && <InputScreen s={s} hasWallet={hasWallet} watched={mode === 'xpub'} />}
      {s.screen === 'previewing' && <PreviewProgress s={s} />}
      {s.screen === 'confirm' && <ConfirmScreen s={s} />}
    </Dialog>
  );
}

/** The "wallet" window of the frame. */
export function WalletDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { data } = useDataViews();
  const mode = (
    data.walletSource === 'xpub' || data.walletSource === 'manual' ? data.walletSource : null
  ) as WalletMode;
  return (
    <WalletDialogBody
      open={open}
      onClose={onClose}
      hasWallet={data.hasWallet}
      mode={mode}
      balanceBtc={data.holdingsBtc}
    />
  );
}
