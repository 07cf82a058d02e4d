// The live price as the frame shows it: a placeholder bar until the first
// price has arrived, then the price in the display currency.
import { useSyncExternalStore } from 'react';
import { fmtFiat } from '../../market/currency';
import { getBtcChange, getBtcPrice, isBtcPriceReady, subscribeBtcPrice } from '../../market/price';
import styles from './PriceFigures.module.css';

export function usePriceState(): { ready: boolean; price: number; change: number } {
  const ready = useSyncExternalStore(subscribeBtcPrice, isBtcPriceReady, isBtcPriceReady);
  const price = useSyncExternalStore(subscribeBtcPrice, getBtcPrice, getBtcPrice);
  const change = useSyncExternalStore(subscribeBtcPrice, getBtcChange, getBtcChange);
  return { ready, price, change };
}

/** "▲ 1.2%" / "▼ -0.4%": one decimal, the arrow by sign, the number keeping its own minus. */
export function changeText(change: number): { arrow: '▲' | '▼'; text: string } {
  const r = Math.round(change * 10) / 10;
  return { arrow: change >= 0 ? '▲' : '▼', text: `${(Object.is(r, -0) ? 0 : r).toFixed(1)}%` };
}

export function PlaceholderBar({ width = 72 }: { width?: number }) {
  return <span className={styles.placeholder} style={{ width }} aria-hidden="true" />;
}

/** Sidebar price line: pulsing dot, price, change. `currency` re-renders on a currency switch. */
export function PriceLine({ currency }: { currency: string }) {
  const { ready, price, change } = usePriceState();
  const c = changeText(change);
  return (
    <div className={styles.line} data-currency={currency}>
      <span className={styles.dot} aria-hidden="true" />
      {ready ? (
        <span className={styles.figures}>
          <span className={styles.price}>{fmtFiat(price)}</span>
          <span className={change >= 0 ? styles.up : styles.down}>
            {c.arrow} {c.text}
          </span>
        </span>
      ) : (
        <PlaceholderBar width={110} />
      )}
    </div>
  );
}

/** Header pill "1 BTC = …". */
export function PricePill({ currency }: { currency: string }) {
  const { ready, price } = usePriceState();
  return (
    <div className={styles.pill} data-currency={currency} data-testid="price-pill">
      <span className={styles.dot} aria-hidden="true" />
      <span>1 BTC = </span>
      {ready ? <span className={styles.price}>{fmtFiat(price)}</span> : <PlaceholderBar width={64} />}
    </div>
  );
}
