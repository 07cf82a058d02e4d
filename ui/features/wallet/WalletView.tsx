import { useId, useRef } from 'react';
import { Button, useFocusOnClose } from '../ui';
import { SCAN_FURTHER_GAP } from '../../wallet';
import { BalanceCard } from './BalanceCard';
import { Message } from './Message';
import type { WalletDialogState } from './useWalletDialog';
import styles from './WalletDialog.module.css';

export function WalletView({
  s,
  mode,
  balanceBtc,
}: {
  s: WalletDialogState;
  mode: 'xpub' | 'manual';
  balanceBtc: number;
}) {
  const manual = mode === 'manual';
  const locked = s.busy || s.status === 'done';
  // "Cancel" in the confirmation gives focus back to the link that asked
  const removeLink = useRef<HTMLButtonElement>(null);
  useFocusOnClose(s.confirmRemove, () => removeLink.current);
  const gapId = useId();
  return (
    <div className={styles.body}>
      <p className={styles.lead}>
        {manual
          ? 'A balance you entered by hand. Update it anytime, or connect a wallet with an xpub for automatic sync.'
          : 'Read-only via your extended public key. Vantrel derives every address and reads your live balance — it can never move funds.'}
      </p>
      <BalanceCard label={manual ? 'MANUAL BALANCE' : 'COLD STORAGE BALANCE'} btc={balanceBtc} />
      <Message text={s.message} />
      {s.confirmRemove ? (
        <div className={styles.confirmBox} role="group" aria-label={manual ? 'Remove balance' : 'Disconnect wallet'}>
          <p>
            {manual
              ? 'Remove this balance? Your tracked Bitcoin amount will be cleared. You can add it back anytime.'
              : 'Disconnect this wallet? Your xpub and tracked balance will be removed. You can reconnect anytime.'}
          </p>
          <div className={styles.row}>
            <Button variant="danger" onClick={s.remove} disabled={locked}>
              {s.busy ? (manual ? 'Removing…' : 'Disconnecting…') : manual ? 'Remove' : 'Disconnect'}
            </Button>
            <Button variant="secondary" onClick={s.cancelRemove} disabled={locked}>
              Cancel
            </Button>
          </div>
        </div>
      ) : (
        <>
          {manual ? (
            <div className={styles.actions}>
              <Button block onClick={s.updateAmount}>
                Update amount
              </Button>
              <Button block variant="secondary" onClick={s.switchToSynced}>
                Switch to synced wallet
              </Button>
            </div>
          ) : (
            <div className={styles.actions}>
              <Button block onClick={s.resync} disabled={locked}>
                {s.busy ? 'Syncing…' : s.status === 'done' ? 'Updated ✓' : 'Re-sync balance'}
              </Button>
              <Button block variant="secondary" onClick={s.replaceWallet} disabled={locked}>
                Replace wallet
              </Button>
            </div>
          )}
          {!manual && s.busy && s.count > 0 && (
            <p className={styles.progressLine} role="status">{`Scanned ${s.count} addresses…`}</p>
          )}
          {!manual && (
            <div className={styles.gap}>
              <label htmlFor={gapId} className={styles.gapLabel}>
                Gap limit
              </label>
              <input
                id={gapId}
                className={styles.gapInput}
                inputMode="numeric"
                autoComplete="off"
                value={s.gapText}
                onChange={(e) => s.setGapText(e.target.value)}
                onBlur={s.saveGap}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') s.saveGap();
                }}
                aria-describedby={`${gapId}-hint`}
                disabled={locked}
              />
              <Button variant="secondary" onClick={s.scanFurther} disabled={locked} busy={s.busy && s.further}>
                {s.busy && s.further ? 'Scanning…' : 'Scan further'}
              </Button>
              <p id={`${gapId}-hint`} className={styles.gapHint}>
                Unused addresses in a row before a scan stops. Scan further looks {SCAN_FURTHER_GAP} ahead, this once.
              </p>
            </div>
          )}
          <button ref={removeLink} type="button" className={styles.link} onClick={s.askRemove} disabled={locked}>
            {manual ? 'Remove balance' : 'Disconnect wallet'}
          </button>
        </>
      )}
    </div>
  );
}
