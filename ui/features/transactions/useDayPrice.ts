// The price a dated transaction will get, looked up as the date is picked so
// the form can say which one it is before anything is saved.
import { useEffect, useState } from 'react';
import { today } from '../../data/clock';
import { priceAtDate, type DayPrice } from '../../market/history';

export type DayPriceState = { date: string; price: DayPrice | null; looking: boolean };

/** The day's price for `date` while `active`; today is left to the live hint (null). */
export function useDayPrice(date: string, active: boolean): DayPriceState | null {
  const [state, setState] = useState<DayPriceState | null>(null);
  useEffect(() => {
    if (!active || !date || date === today()) {
      setState(null);
      return;
    }
    let live = true;
    setState({ date, price: null, looking: true });
    void priceAtDate(date).then((price) => {
      if (live) setState({ date, price, looking: false });
    });
    return () => {
      live = false;
    };
  }, [date, active]);
  return state && state.date === date ? state : null;
}
