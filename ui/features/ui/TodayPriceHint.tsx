// The line under a fiat input: what the typed amount is worth in bitcoin now.
import { useCache } from '../../hooks/useCache';
import { useBtcPriceValue } from '../../hooks/usePrice';
import { fiatToUsd, fmtBtcAmount, unitLabel } from '../../market/currency';

export interface TodayPriceHintProps {
  /** The typed amount in the active currency (text or number). */
  amount: number | string;
  /** Forces the unit: "sats", or anything else for BTC; the user's denomination otherwise. */
  unit?: string;
  /** Show the line also for 0 or less. */
  always?: boolean;
  className?: string;
  /** For the field's aria-describedby. */
  id?: string;
}

export function TodayPriceHint({ amount, unit, always = false, className, id }: TodayPriceHintProps) {
  const { loading, data } = useCache();
  useBtcPriceValue();
  const denom =
    unit !== undefined
      ? unit === 'sats'
        ? 'sats'
        : 'btc'
      : loading
        ? 'sats'
        : data.settings.denomination === 'btc'
          ? 'btc'
          : 'sats';
  const n = Number(amount);
  const usd = fiatToUsd(Number.isFinite(n) ? n : 0);
  if (!(usd > 0) && !always) {
    return (
      <div className={className} id={id}>
        {' '}
      </div>
    );
  }
  return (
    <div className={className} id={id}>
      ≈{' '}
      <strong>
        {fmtBtcAmount(usd, denom)} {unitLabel(denom)}
      </strong>{' '}
      at today&apos;s price
    </div>
  );
}
