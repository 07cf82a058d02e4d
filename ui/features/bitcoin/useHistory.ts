// The price history for the bitcoin screen: the fresh cache at once, else a
// fetch; a result that arrives after the screen closed is cached but not shown.
import { useEffect, useState } from 'react';
import { freshHistory, loadHistory, type PricePoint } from '../../market/history';

export function useHistory(): PricePoint[] | null {
  const [series, setSeries] = useState<PricePoint[] | null>(freshHistory);
  useEffect(() => {
    if (series) return;
    let open = true;
    loadHistory().then((s) => {
      if (open && s) setSeries(s);
    }, () => {});
    return () => {
      open = false;
    };
    // loads once per visit of the screen
  }, []);
  return series;
}
