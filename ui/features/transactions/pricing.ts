// Transactions saved before any real price had arrived are stored without one
// (they show at the live price meanwhile) and get the first real price that
// arrives while the app runs. The start-up placeholder is never stored.
import { provider } from '../../data/cache';
import { getBtcPrice, isBtcPriceReady, subscribeBtcPrice } from '../../market/spot';

const waiting = new Set<string>();
let stopListening: (() => void) | null = null;

function fill(): void {
  if (!isBtcPriceReady() || waiting.size === 0) return;
  const price = getBtcPrice();
  const ids = [...waiting];
  waiting.clear();
  stopListening?.();
  stopListening = null;
  void (async () => {
    const stored = new Map((await provider.transactions.list()).map((t) => [t.id, t]));
    for (const id of ids) {
      // an edit meanwhile may have priced it already
      const t = stored.get(id);
      if (t && !t.btcPriceUsd) {
        await provider.transactions.update(id, { btcPriceUsd: price }).catch((e: unknown) => {
          console.error('[pricing] late price not stored:', e);
        });
      }
    }
  })();
}

/** Gives the transaction the first real price that arrives. */
export function priceWhenKnown(id: string): void {
  waiting.add(id);
  stopListening ??= subscribeBtcPrice(fill);
  fill();
}
