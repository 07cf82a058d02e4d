import { useSyncExternalStore } from 'react';
import { btcPriceVersion, subscribeBtcPrice } from './spot';

/** Redraws the caller whenever a new spot price is stored, without starting a refresher. */
export function useBtcPriceValue(): number {
  return useSyncExternalStore(subscribeBtcPrice, btcPriceVersion, btcPriceVersion);
}
