// Hooks that bind the live bitcoin price to screens.
import { useEffect, useSyncExternalStore } from 'react';
import { fetchBtcPriceUpstream, PRICE_REFRESH_MS } from '../market/price';
import { btcPriceVersion, getBtcPrice, setBtcPrice, subscribeBtcPrice } from '../market/spot';

/**
 * The current price, refreshed at once and then every 60 seconds while the
 * calling screen is shown. Failures keep the previous price; answers that
 * arrive after the screen closed are dropped.
 */
export function useBtcPrice(): number {
  const price = useSyncExternalStore(subscribeBtcPrice, getBtcPrice, getBtcPrice);
  useEffect(() => {
    let open = true;
    const refresh = () => {
      fetchBtcPriceUpstream().then(
        (s) => {
          if (open) setBtcPrice(s);
        },
        () => {},
      );
    };
    refresh();
    const timer = setInterval(refresh, PRICE_REFRESH_MS);
    return () => {
      open = false;
      clearInterval(timer);
    };
  }, []);
  return price;
}

/** Redraws the caller whenever a new spot price is stored, without starting a refresher. */
export function useBtcPriceValue(): number {
  return useSyncExternalStore(subscribeBtcPrice, btcPriceVersion, btcPriceVersion);
}
