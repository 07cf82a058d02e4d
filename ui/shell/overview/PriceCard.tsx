// The bitcoin price card: the live price and its change, the holding seen in
// both units, and the average buy price against today's.
import type { Unit } from '../../features/context';
import { btcToUsd, fmtBtc, fmtFiat, fmtSats } from '../../market/currency';
import { changeText } from '../frame/PriceFigures';
import { averageBuyDelta } from './figures';
import { ChevronGlyph } from './glyphs';
import styles from './Overview.module.css';

export interface PriceCardProps {
  priceUsd: number;
  /** the first live price has arrived */
  ready: boolean;
  changePct: number;
  holdingsBtc: number;
  unit: Unit;
  /** the average buy price, null without buys */
  averageBuyUsd: number | null;
  /** opens the bitcoin section; absent while that section has no screen */
  onOpenBitcoin?: () => void;
  className?: string;
}

export function PriceCard({
  priceUsd,
  ready,
  changePct,
  holdingsBtc,
  unit,
  averageBuyUsd,
  onOpenBitcoin,
  className = '',
}: PriceCardProps) {
  const change = changeText(changePct);
  const h = holdingsBtc;
  const btc = `${fmtBtc(h)} BTC`;
  const fiat = fmtFiat(btcToUsd(h));
  return (
    <section className={`${styles.card} ${className}`} aria-label="Bitcoin price">
      <div className={styles.head}>
        <span className={styles.label}>BITCOIN PRICE</span>
        <span className={styles.live}>
          <span className={styles.pulse} aria-hidden="true" />
          LIVE
        </span>
      </div>
      <div className={`${styles.lead} ${styles.price}`} data-testid="overview-price">
        {ready ? fmtFiat(priceUsd) : <span className={styles.priceBar} aria-label="Loading the price" />}
      </div>
      <div className={styles.change}>
        {ready && (
          <span className={`${styles.changeValue} ${changePct < 0 ? styles.neg : styles.pos}`}>
            {change.arrow} {change.text} today
          </span>
        )}
        <span className={styles.source}>per CoinGecko</span>
      </div>
      <p className={styles.reframe}>
        {unit === 'btc' ? (
          <>
            Your <b>{btc}</b> is worth <b>{fiat}</b> today.
          </>
        ) : (
          <>
            Your <b>{fiat}</b> in Bitcoin is <b>{btc}</b> today.
          </>
        )}
        {' That number moves with the price — but the '}
        <b>{fmtSats(h * 100_000_000)} sats</b>
        {" behind it don't. Stack the sats; let the price do what it does."}
      </p>
      <AverageBuy priceUsd={priceUsd} averageBuyUsd={averageBuyUsd} onOpen={onOpenBitcoin} />
    </section>
  );
}

function AverageBuy({
  priceUsd,
  averageBuyUsd,
  onOpen,
}: {
  priceUsd: number;
  averageBuyUsd: number | null;
  onOpen?: () => void;
}) {
  const delta = averageBuyDelta(priceUsd, averageBuyUsd);
  const body = (
    <>
      <span>Your average buy</span>
      <b>{averageBuyUsd != null && averageBuyUsd > 0 ? fmtFiat(averageBuyUsd) : 'N/A'}</b>
      {delta && (
        <span className={`${styles.changeValue} ${delta.up ? styles.pos : styles.neg}`}>
          {delta.arrow} {delta.text}
        </span>
      )}
    </>
  );
  if (!onOpen) return <div className={`${styles.footerButton} ${styles.footerPlain}`}>{body}</div>;
  return (
    <button type="button" className={styles.footerButton} title="See your cost basis on the chart" onClick={onOpen}>
      {body}
      <span className={styles.footerEnd}>
        <ChevronGlyph />
      </span>
    </button>
  );
}
