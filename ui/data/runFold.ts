// Views over a whole record list, folded in runs of fixed positions. Records
// are replaced, never changed in place, so a run's partial stays right while
// the list holds the same record objects at those positions: after an edit or
// an append only the runs that changed are folded again, and the result is the
// one a fresh fold gives, as the runs fall at the same places either way.
// (A removal shifts the runs after it, which are then all folded again.)

/** Records per run: small enough that one change refolds little, large enough that combining stays cheap. */
export const FOLD_RUN = 256;

interface Kept<P> {
  items: readonly unknown[];
  part: P;
}

function holds(kept: Kept<unknown>, list: readonly unknown[], from: number, to: number): boolean {
  if (kept.items.length !== to - from) return false;
  const { items } = kept;
  for (let k = 0; k < items.length; k++) if (list[from + k] !== items[k]) return false;
  return true;
}

const sameKey = (a: readonly unknown[], b: readonly unknown[]): boolean =>
  a.length === b.length && a.every((v, i) => Object.is(v, b[i]));

/**
 * Makes a fold that keeps the partials of the last list it was given. `key`
 * holds what else a partial depends on (a price, a month); another key folds
 * every run again.
 */
export function createRunFold<T, P, K extends readonly unknown[] = []>(
  partial: (run: readonly T[], key: K) => P,
): (list: readonly T[], key: K) => readonly P[] {
  let kept: Kept<P>[] = [];
  let keptKey: readonly unknown[] = [];
  return (list, key) => {
    if (!sameKey(key, keptKey)) kept = [];
    keptKey = key;
    const next: Kept<P>[] = [];
    const parts: P[] = [];
    for (let from = 0, k = 0; from < list.length; from += FOLD_RUN, k++) {
      const to = Math.min(from + FOLD_RUN, list.length);
      const old = kept[k];
      let run: Kept<P>;
      if (old !== undefined && holds(old, list, from, to)) run = old;
      else {
        const items = list.slice(from, to);
        run = { items, part: partial(items, key) };
      }
      next.push(run);
      parts.push(run.part);
    }
    kept = next;
    return parts;
  };
}
