// The bitcoin screen's texts: figures, captions, tooltips and list lines,
// built from the buy arithmetic and the chart layout. A buy's date is its own
// calendar day from `iso`, the same in every time zone.
import { fmtMediumDate, fmtShortDate, fmtTime } from '../../data/dates';
import { SATS_PER_BTC } from '../../market/currencies';
import { fmtFiat, fmtSats, toFixedDecimal } from '../../market/currency';
import { HISTORY_RANGES, type HistoryRange } from '../../market/history';
import type { BuyPoint, CostBasis } from './buys';

export const RANGE_TABS: ReadonlyArray<{ key: HistoryRange; label: string }> = HISTORY_RANGES.map((r) => ({
  key: r.key,
  label: r.key === 'ALL' ? 'All' : r.key,
}));

/** "past 24 hours" … "since July 2010" */
export function rangeLabel(range: HistoryRange): string {
  return HISTORY_RANGES.find((r) => r.key === range)?.label ?? '';
}

/** A number to one decimal, without it when it is whole ("2", "1.5"). */
function oneDecimalTrimmed(n: number): string {
  return toFixedDecimal(n, 1).replace(/\.0$/, '');
}

/** "▲ 1.2% today" / "▼ 3% today" */
export function changeTodayText(change: number): string {
  return `${change >= 0 ? '▲' : '▼'} ${oneDecimalTrimmed(Math.abs(change))}% today`;
}

// Thousands of buys share far fewer days; a chart names every dot.
const buyDates = new Map<string, string>();

/** A buy's date: "Mar 5, 2024". */
export function buyDate(iso: string): string {
  let text = buyDates.get(iso);
  if (text === undefined) {
    text = fmtMediumDate(iso);
    if (buyDates.size >= 20_000) buyDates.clear();
    buyDates.set(iso, text);
  }
  return text;
}

/** "+0.002 BTC": eight decimals, trailing zeros and then a trailing point removed. */
export function acquiredText(sats: number): string {
  return `+${toFixedDecimal(sats / SATS_PER_BTC, 8)
    .replace(/0+$/, '')
    .replace(/\.$/, '')} BTC`;
}

export function satsText(sats: number): string {
  return `${fmtSats(sats)} sats`;
}

export type Tone = 'pos' | 'neg' | 'btc' | null;

export interface Figure {
  label: string;
  value: string;
  /** the arrow and percentage after the value, coloured by `tone` */
  extra?: string;
  tone?: Tone;
  sub: string;
}

export function costBasisFigures(b: CostBasis): Figure[] {
  const pl: Figure = {
    label: 'UNREALIZED P/L',
    value: fmtFiat(b.unrealizedUsd),
    sub: b.unrealizedUsd >= 0 ? "you're up" : "you're down",
  };
  if (b.unrealizedPct !== null) {
    pl.extra = `${b.unrealizedPct >= 0 ? '▲' : '▼'}${toFixedDecimal(Math.abs(b.unrealizedPct), 1)}%`;
    pl.tone = b.unrealizedPct >= 0 ? 'pos' : 'neg';
  }
  const count = `${b.buyCount} buy${b.buyCount === 1 ? '' : 's'}`;
  return [
    { label: 'AVG BUY PRICE', value: b.avgPriceUsd === null ? '—' : fmtFiat(b.avgPriceUsd), sub: 'your cost basis' },
    {
      label: 'TOTAL INVESTED',
      value: fmtFiat(b.totalUsd),
      sub: b.firstBuyIso ? `${count} since ${buyDate(b.firstBuyIso)}` : count,
    },
    { label: 'CURRENT VALUE', value: fmtFiat(b.currentValueUsd), sub: "at today's price" },
    pl,
    { label: 'SATS STACKED', value: fmtSats(b.totalSats), sub: `≈ ${toFixedDecimal(b.totalBtc, 4)} BTC` },
  ];
}

/** The note about buys left off the chart for want of a stored price, or null when there are none. */
export function unpricedNote(buyCount: number, pointCount: number): string | null {
  const t = buyCount - pointCount;
  if (t <= 0) return null;
  const one = t === 1;
  return (
    `${t} ${one ? 'buy has' : 'buys have'} no recorded price for their date, so ${one ? "it isn't" : "they aren't"}` +
    ` on the chart or in the list below. The totals above still include ${one ? 'it' : 'them'}.`
  );
}

/** The caption under the chart, in parts; `bold` parts are numbers and "All". */
export function captionParts(visible: number, total: number): Array<{ text: string; bold?: boolean }> {
  if (visible === total) {
    return [
      { text: 'Showing all ' },
      { text: String(total), bold: true },
      { text: ' buys · dot size = amount invested' },
    ];
  }
  return [
    { text: 'Showing ' },
    { text: String(visible), bold: true },
    { text: ' of ' },
    { text: String(total), bold: true },
    { text: ' buys — switch to ' },
    { text: 'All', bold: true },
    { text: ' to see every buy' },
  ];
}

export interface TooltipRow {
  label: string;
  value: string;
  btc?: boolean;
}

export interface TooltipContent {
  head: string;
  rows: TooltipRow[];
}

export function buyTooltip(b: BuyPoint): TooltipContent {
  return {
    head: `${buyDate(b.iso).toUpperCase()} — YOUR BUY`,
    rows: [
      { label: 'Amount', value: fmtFiat(b.usd) },
      { label: 'Price', value: fmtFiat(b.priceUsd) },
      { label: 'Acquired', value: acquiredText(b.sats), btc: true },
      { label: '', value: satsText(b.sats), btc: true },
      { label: 'Stack after', value: satsText(b.cumSats), btc: true },
    ],
  };
}

/** The tooltip of a point of the line: its moment, the price and, once anything was stacked, the stack then. */
export function lineTooltip(range: HistoryRange, t: number, priceUsd: number, stackSats: number): TooltipContent {
  const d = new Date(t);
  const head = range === '24H' ? `${fmtShortDate(d)} · ${fmtTime(d)}` : fmtMediumDate(d);
  const rows: TooltipRow[] = [{ label: 'Price', value: fmtFiat(priceUsd) }];
  if (stackSats > 0) {
    rows.push({ label: 'Your stack', value: satsText(stackSats), btc: true });
    rows.push({ label: 'Worth then', value: fmtFiat((stackSats / SATS_PER_BTC) * priceUsd) });
  }
  return { head: head.toUpperCase(), rows };
}

/** Where a tooltip of `rows` rows goes for a point at (x, y) in a chart `width` wide. */
export function tooltipPlacement(x: number, y: number, width: number, rows: number): { left: number; top: number } {
  return {
    left: Math.min(Math.max(4, x + 14), Math.max(4, width - 235)),
    top: Math.max(6, y - 12 - 26 * rows),
  };
}

/**
 * The tooltip's top once drawn: where the placement put it, unless the box
 * would cover the point it explains (a dot of radius `r`, its focus ring
 * included), as happens near the top of the chart or when the tooltip is
 * pushed back from the right edge onto the point; then just below the point.
 */
export function tooltipClearOfPoint(
  box: { left: number; top: number; width: number; height: number },
  point: { x: number; y: number; r: number },
): number {
  const gap = point.r + 6;
  const apart =
    box.left > point.x + gap || box.left + box.width < point.x - gap || box.top + box.height <= point.y - gap;
  return apart ? box.top : point.y + gap;
}

/** The accessible name of a buy's dot: "Buy on Mar 5, 2024: $100 at $50,000". */
export function dotLabel(b: BuyPoint): string {
  return `Buy on ${buyDate(b.iso)}: ${fmtFiat(b.usd)} at ${fmtFiat(b.priceUsd)}`;
}

export const LIST_PAGE = 6;

/** How many list rows show: the page, grown to reach a selected buy further down. */
export function shownCount(total: number, page: number, selectedIndex: number): number {
  return Math.min(total, Math.max(page, selectedIndex + 1));
}

/** "6 OF 14 BUYS" while some are hidden, else "14 BUYS" (or "1 BUY"). */
export function listCountText(shown: number, total: number): string {
  const noun = total === 1 ? ' BUY' : ' BUYS';
  return shown < total ? `${shown} OF ${total}${noun}` : `${total}${noun}`;
}

/** "Show 6 more · 8 left" */
export function moreText(remaining: number): string {
  return `Show ${Math.min(LIST_PAGE, remaining)} more · ${remaining} left`;
}

export interface BuyRowText {
  merchant: string;
  meta: string;
  amount: string;
  change: string;
  up: boolean;
}

/** One line of the buys list; the change is the spot price against the buy's price. */
export function buyRowText(b: BuyPoint, spotUsd: number): BuyRowText {
  const pct = (spotUsd / b.priceUsd - 1) * 100;
  const up = pct >= 0;
  return {
    merchant: b.merchant?.trim() || 'Bitcoin',
    meta: `${buyDate(b.iso)} · ${fmtFiat(b.priceUsd)}`,
    amount: fmtFiat(b.usd, 2),
    change: `${up ? '+' : '\u2212'}${toFixedDecimal(Math.abs(pct), 1)}%`,
    up,
  };
}
