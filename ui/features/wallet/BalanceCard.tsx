import type { ReactNode } from 'react';
import { useBtcPriceValue } from '../../hooks/usePrice';
import { btcToUsd, fmtBtc, fmtFiat, fmtSats, SATS_PER_BTC } from '../../market';
import styles from './WalletDialog.module.css';

/** A labelled balance in BTC with its value at the spot price underneath. */
export function BalanceCard({
  label,
  btc,
  withSats = true,
  tone = 'plain',
}: {
  label: ReactNode;
  btc: number;
  withSats?: boolean;
  tone?: 'plain' | 'preview';
}) {
  useBtcPriceValue();
  return (
    <div className={`${styles.card} ${tone === 'preview' ? styles.previewCard : ''}`}>
      <div className={styles.cardLabel}>{label}</div>
      <div className={styles.cardFigure}>
        <span className={styles.btc}>{fmtBtc(btc)}</span> <span className={styles.unit}>BTC</span>
      </div>
      <div className={styles.cardSub}>
        ≈ {fmtFiat(btcToUsd(btc))}
        {withSats && <> · {fmtSats(btc * SATS_PER_BTC)} sats</>}
      </div>
    </div>
  );
}
