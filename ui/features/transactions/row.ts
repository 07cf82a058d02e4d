// The row form in which every screen handles a transaction, and their order.
import { fmtShortDate } from '../../data/dates';
import { categoryCode } from './categories';

/** A transaction as screens show it. */
export interface TxnRow {
  id: string;
  merchant: string;
  /** category code: "b" bitcoin, "n" necessary, "d" discretionary, "f" wasteful, "i" income */
  code: string;
  /** amount in US dollars, always positive */
  amountUsd: number;
  /** icon key */
  icon: string;
  /** short display date ("Jun 2") */
  shortDate: string;
  note: string | null;
  source: string;
  /** YYYY-MM-DD */
  iso: string;
  txnAt: string | null;
  createdAt: string;
  plaidAccountId: string | null;
  priceUsd: number | null;
}

/** The stored members a row is made from. */
export interface TxnRecord {
  id: string;
  date?: string | null;
  at?: string | null;
  merchant?: string | null;
  amountUsd?: number | null;
  category?: string | null;
  icon?: string | null;
  note?: string | null;
  source?: string | null;
  btcPriceUsd?: number | null;
  plaidAccountId?: string | null;
  createdAt?: string | null;
}

// Many rows share a day; formatting each day once keeps building 50,000 rows fast.
const shortDates = new Map<string, string>();
function shortDateOf(iso: string): string {
  let d = shortDates.get(iso);
  if (d === undefined) {
    d = fmtShortDate(iso);
    if (shortDates.size > 20_000) shortDates.clear();
    shortDates.set(iso, d);
  }
  return d;
}

export function toRow(r: TxnRecord): TxnRow {
  const iso = r.date ?? '';
  return {
    id: r.id,
    merchant: r.merchant ?? '',
    code: categoryCode(r.category),
    amountUsd: Number(r.amountUsd) || 0,
    icon: r.icon ?? '',
    shortDate: shortDateOf(iso),
    note: r.note ?? null,
    source: r.source ?? 'manual',
    iso,
    txnAt: r.at ?? null,
    createdAt: r.createdAt ?? '',
    plaidAccountId: r.plaidAccountId ?? null,
    priceUsd: r.btcPriceUsd ?? null,
  };
}

const cmpDesc = (a: string, b: string) => (a < b ? 1 : a > b ? -1 : 0);

/** The members of a row that place it in the list. */
export type RowPlace = Pick<TxnRow, 'iso' | 'txnAt' | 'createdAt'>;

/** Newest first: later date; then a row with a time before one without, later time first; then later creation. */
export function transactionOrder(a: RowPlace, b: RowPlace): number {
  if (a.iso !== b.iso) return cmpDesc(a.iso, b.iso);
  if (a.txnAt !== b.txnAt) {
    if (a.txnAt && !b.txnAt) return -1;
    if (!a.txnAt && b.txnAt) return 1;
    if (a.txnAt && b.txnAt) {
      // bank times may carry different offsets, so compare the moments when both read as times
      const ta = Date.parse(a.txnAt);
      const tb = Date.parse(b.txnAt);
      if (Number.isFinite(ta) && Number.isFinite(tb) && ta !== tb) return tb - ta;
      return cmpDesc(a.txnAt, b.txnAt);
    }
  }
  return cmpDesc(a.createdAt || '', b.createdAt || '');
}
