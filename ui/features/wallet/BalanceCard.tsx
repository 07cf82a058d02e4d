import type { ReactNode } from 'react';
import { useBtcPriceValue } from '../../hooks/usePrice';
import { btcToUsd, fmtBtc, fmtFiat, fmtSats, SATS_PER_BTC } from '../../market';
import styles from './WalletDialog.module.css';

/** The class of each part of the card, for a screen that draws it in its own look. */
export interface BalanceCardLook {
  card: string | undefined;
  label: string | undefined;
  figure: string | undefined;
  btc?: string | undefined;
  unit: string | undefined;
  sub: string | undefined;
}

const DIALOG_LOOK: BalanceCardLook = {
  card: styles.card,
  label: styles.cardLabel,
  figure: styles.cardFigure,
  btc: styles.btc,
  unit: styles.unit,
  sub: styles.cardSub,
};

/** A labelled balance in BTC with its value at the spot price underneath. */
export function BalanceCard({
  label,
  btc,
  withSats = true,
  tone = 'plain',
  look = DIALOG_LOOK,
  format = fmtBtc,
}: {
  label: ReactNode;
  btc: number;
  withSats?: boolean;
  tone?: 'plain' | 'preview';
  look?: BalanceCardLook;
  /** The figure without its unit. */
  format?: (btc: number) => string;
}) {
  useBtcPriceValue();
  return (
    <div className={tone === 'preview' ? `${look.card} ${styles.previewCard}` : look.card}>
      <div className={look.label}>{label}</div>
      <div className={look.figure}>
        <span className={look.btc}>{format(btc)}</span> <span className={look.unit}>BTC</span>
      </div>
      <div className={look.sub}>
        ≈ {fmtFiat(btcToUsd(btc))}
        {withSats && <> · {fmtSats(btc * SATS_PER_BTC)} sats</>}
      </div>
    </div>
  );
}
