// Rows of a statement that are already in the Document (same day give or
// take one, same amount, a similar merchant), or that the file holds twice
// (the same bank identifier).
import { addDays } from '../../data/dates';
import { similarMerchants } from '../transactions/merchants';

export interface DuplicateCandidate {
  date: string;
  /** Positive US dollars. */
  amountUsd: number;
  income: boolean;
  merchant: string;
  fitid?: string;
}

export interface HeldTransaction {
  date: string;
  amountUsd: number;
  category: string;
  merchant: string;
}

export type DuplicateFlag = 'document' | 'file' | null;

const CENT = 0.005;

export function findDuplicates(rows: readonly DuplicateCandidate[], held: readonly HeldTransaction[]): DuplicateFlag[] {
  const byDay = new Map<string, HeldTransaction[]>();
  for (const t of held) {
    const list = byDay.get(t.date);
    if (list) list.push(t);
    else byDay.set(t.date, [t]);
  }
  const near = new Map<string, string[]>();
  const daysAround = (d: string) => {
    let days = near.get(d);
    if (!days) {
      try {
        days = [addDays(d, -1), d, addDays(d, 1)];
      } catch {
        days = [d];
      }
      near.set(d, days);
    }
    return days;
  };
  const seenIds = new Set<string>();
  return rows.map((r) => {
    if (r.fitid) {
      if (seenIds.has(r.fitid)) return 'file';
      seenIds.add(r.fitid);
    }
    for (const d of daysAround(r.date)) {
      for (const t of byDay.get(d) ?? []) {
        if (
          (t.category === 'income') === r.income &&
          Math.abs(Math.abs(t.amountUsd) - r.amountUsd) < CENT &&
          similarMerchants(t.merchant, r.merchant)
        )
          return 'document';
      }
    }
    return null;
  });
}
