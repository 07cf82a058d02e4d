// The preview of an import: every usable row in US dollars with its proposed
// category, its price at that day and a duplicate flag; rows that cannot be
// imported are listed with the reason. Nothing here writes.
import { addDays } from '../../data/dates';
import { dayPriceFrom, type DayPrice, type PricePoint } from '../../market/history';
import type { CategoryCode } from '../transactions/categories';
import { proposeCategory } from '../transactions/categorize';
import { findDuplicates, type DuplicateFlag, type HeldTransaction } from './duplicates';
import { quoted, type ParsedStatement, type SkippedLine, type StatementRow } from './statement';

export interface PreviewRow {
  /** Position in the preview, stable while it is shown. */
  key: number;
  line: number;
  date: string;
  merchant: string;
  note: string | null;
  /** The statement's own amount, signed. */
  amount: number;
  /** Positive US dollars. */
  amountUsd: number;
  income: boolean;
  code: CategoryCode;
  icon: string;
  /** The day's price of 1 BTC, null when none is known yet. */
  price: DayPrice | null;
  duplicate: DuplicateFlag;
  /** Ticked for import; duplicates start unticked. */
  include: boolean;
}

export interface Preview {
  rows: PreviewRow[];
  skipped: SkippedLine[];
}

export interface PreviewContext {
  todayIso: string;
  /** Units of the statement's currency per US dollar. */
  fxRate: number;
  series: readonly PricePoint[] | null;
  spot: number | null;
  held: readonly HeldTransaction[];
  learned: ReadonlyMap<string, { code: CategoryCode; icon: string }>;
}

/** Earliest day a row may carry: before this a date is a misreading, not a statement line. */
const EARLIEST = '1970-01-01';

/** One amount in the statement's currency as US dollars. */
export function toUsd(amount: number, fxRate: number): number {
  return fxRate > 0 ? amount / fxRate : amount;
}

export function buildPreview(parsed: ParsedStatement, ctx: PreviewContext): Preview {
  const latest = addDays(ctx.todayIso, 1);
  const skipped = [...parsed.skipped];
  const kept: StatementRow[] = [];
  for (const r of parsed.rows) {
    if (r.date > latest) skipped.push({ line: r.line, reason: `Dated in the future ${quoted(r.date)}` });
    else if (r.date < EARLIEST) skipped.push({ line: r.line, reason: `Dated before 1970 ${quoted(r.date)}` });
    else if (r.amount === 0) skipped.push({ line: r.line, reason: 'Zero amount' });
    else kept.push(r);
  }
  skipped.sort((a, b) => a.line - b.line);
  const candidateOf = (r: StatementRow) => ({
    date: r.date,
    amountUsd: Math.abs(toUsd(r.amount, ctx.fxRate)),
    income: r.amount > 0,
    merchant: r.merchant,
    fitid: r.fitid,
  });
  const flags = findDuplicates(kept.map(candidateOf), ctx.held);
  const prices = new Map<string, DayPrice | null>();
  const rows = kept.map((r, i): PreviewRow => {
    const c = candidateOf(r);
    const duplicate = flags[i] ?? null;
    let price = prices.get(r.date);
    if (price === undefined) {
      price = dayPriceFrom(ctx.series, r.date, ctx.todayIso, ctx.spot);
      prices.set(r.date, price);
    }
    const proposal = proposeCategory(r.merchant, c.income, ctx.learned);
    return {
      key: i,
      line: r.line,
      date: r.date,
      merchant: r.merchant,
      note: r.memo ?? null,
      amount: r.amount,
      amountUsd: c.amountUsd,
      income: c.income,
      code: proposal.code,
      icon: proposal.icon,
      price,
      duplicate,
      include: duplicate === null,
    };
  });
  return { rows, skipped };
}

/** What the preview says about the rows' prices, e.g. "Priced at each day's close". */
export function pricingNote(rows: readonly PreviewRow[]): string {
  const now = rows.filter((r) => r.include && r.price?.basis !== 'close').length;
  if (now === 0) return "Each row is priced at its day's close.";
  const all = rows.filter((r) => r.include).length;
  return now === all
    ? "No price history for these days: rows are priced at today's price."
    : `${now} of ${all} rows have no price history for their day and are priced at today's price.`;
}
