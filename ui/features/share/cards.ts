// Texts and sizes of the share cards, kept apart from the drawing so every
// card, caption and file name uses one copy of each rule.
import { fmtFiat, fmtSats, type Denomination } from '../../market/currency';
import type { CostBasis } from '../bitcoin/buys';

export interface ShareSlice {
  /** Category code ("b" is bitcoin) or icon key. */
  code: string;
  label: string;
  usd: number;
  sats: number;
  /** A colour, or var(--name) of one of the app's colours. */
  color: string;
}

export interface BreakdownCardInput {
  periodLabel: string;
  slices: readonly ShareSlice[];
  totalUsd: number;
  totalSats: number;
  denom: Denomination;
  /** Percentages instead of amounts. */
  hideAmounts: boolean;
  sliceNoun: 'category' | 'icon';
}

/** Rows the breakdown card has room for; the rest is summed up in one line. */
export const MAX_ROWS = 8;
export const CARD_WIDTH = 1080;

/** A colour of the palette ("#RRGGBB") at an opacity, as a canvas takes it. */
export function translucent(hex: string, alpha: number): string {
  const n = Number.parseInt(hex.slice(1), 16);
  return `rgba(${(n >> 16) & 255},${(n >> 8) & 255},${n & 255},${alpha})`;
}

const INK = '#1A1714';

/**
 * The theme's colours (shell/theme.css, its default look) for the cards'
 * canvas, which cannot read CSS variables: the one copy in script.
 */
export const PALETTE = {
  background: '#FAF8F5', // --paper
  card: '#FFFFFF', // --card
  ink: INK, // --ink
  ink2: '#57534C', // --ink-2
  ink3: '#9C968C', // --ink-3
  hairline: translucent(INK, 0.09),
  accent: '#B96C08', // --btc-ink
  btc: '#F7931A', // --btc
  track: '#F2EFEA', // --paper-2
  pos: '#1F8A5B', // --pos
  neg: '#C2453A', // --neg
} as const;

const NAMED_COLORS: Readonly<Record<string, string>> = {
  '--neg': PALETTE.neg,
  '--pos': PALETTE.pos,
  '--btc': PALETTE.btc,
  '--ink': PALETTE.ink,
  '--ink-2': PALETTE.ink2,
  '--ink-3': PALETTE.ink3,
};

/** A slice colour as a canvas can paint it: var(--name) looked up, anything unknown faint. */
export function resolveCardColor(value: string | null | undefined): string {
  const v = (value ?? '').trim();
  if (!v) return PALETTE.ink3;
  const name = /^var\(\s*(--[\w-]+)\s*\)$/.exec(v)?.[1];
  if (name === undefined) return v;
  return NAMED_COLORS[name] ?? PALETTE.ink3;
}

/** Slices that get drawn: those with spending above 0. */
export function drawnSlices<T extends { usd: number }>(slices: readonly T[]): T[] {
  return slices.filter((s) => s.usd > 0);
}

/** Width and height of the breakdown card for `n` drawn slices. */
export function shareCardSize(n: number): { width: number; height: number } {
  const rows = Math.min(n, MAX_ROWS);
  return { width: CARD_WIDTH, height: Math.round(810 + 96 * rows + (n > MAX_ROWS ? 54 : 0) + 150) };
}

/** File name of the breakdown card for a period label ("vantrel-breakdown-jun-2-jun-8.png"). */
export function shareFileName(periodLabel: string): string {
  const slug = periodLabel
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
  return `vantrel-breakdown-${slug || 'spending'}.png`;
}

/** A bitcoin amount with its unit: "0.0123 BTC" or "12,345 sats". */
export function btcAmountText(sats: number, denom: Denomination): string {
  return denom === 'btc' ? `${(sats / 100_000_000).toFixed(4)} BTC` : `${fmtSats(sats)} sats`;
}

/** A slice's share of a total: "0%", "<1%" below half a percent, else whole percent. */
export function shareText(part: number, total: number): string {
  const pct = total > 0 ? (part / total) * 100 : 0;
  if (!(pct > 0)) return '0%';
  if (pct < 0.5) return '<1%';
  return `${Math.round(pct)}%`;
}

/** "+ 2 more" for what did not get a row, or null. */
export function moreLine(n: number): string | null {
  return n > MAX_ROWS ? `+ ${n - MAX_ROWS} more` : null;
}

/** The noun under the slice count: "category", "categories", "icon", "icons". */
export function sliceNounText(noun: 'category' | 'icon', n: number): string {
  if (n === 1) return noun;
  return noun === 'category' ? 'categories' : `${noun}s`;
}

/** The text that goes with the breakdown card. `site` is the product web address as printed. */
export function buildShareCaption(input: BreakdownCardInput, site: string): string {
  const slices = drawnSlices(input.slices);
  const lines = [`My spending breakdown for ${input.periodLabel}`, ''];
  for (const s of slices.slice(0, MAX_ROWS)) {
    const name = s.code === 'b' ? 'Bitcoin stacked' : s.label;
    const value = input.hideAmounts
      ? shareText(s.usd, input.totalUsd)
      : `${fmtFiat(s.usd)} (${btcAmountText(s.sats, input.denom)})`;
    lines.push(`${name}: ${value}`);
  }
  const more = moreLine(slices.length);
  if (more) lines.push(more);
  lines.push('', `See yours today at ${site}`, '', '#YourFinancialLifeInBitcoin');
  return lines.join('\n');
}

/** File name and title of the stack card. */
export const STACK_FILE_NAME = 'my-bitcoin-stack.png';
export const STACK_SHARE_TITLE = 'My Bitcoin stack';

export type FigureTone = 'pos' | 'neg' | null;

export interface StackFigure {
  label: string;
  value: string;
  tone: FigureTone;
}

export interface StackCardTexts {
  main: string;
  /** "▲ 12.3% on cost basis", when the gain is known. */
  change: { text: string; tone: Exclude<FigureTone, null> } | null;
  figures: StackFigure[];
}

const MINUS = '\u2212';

function toneOf(pct: number | null): FigureTone {
  return pct === null ? null : pct >= 0 ? 'pos' : 'neg';
}

/** The stack card's figures; with fiat hidden only sats, prices and percentages show. */
export function stackCardTexts(b: CostBasis, hideFiat: boolean): StackCardTexts {
  const pct = b.unrealizedPct;
  const tone = toneOf(pct);
  const change =
    pct === null || !Number.isFinite(pct)
      ? null
      : {
          text: `${pct >= 0 ? '▲' : '▼'} ${Math.abs(pct).toFixed(1)}% on cost basis`,
          tone: pct >= 0 ? ('pos' as const) : ('neg' as const),
        };
  const figures: StackFigure[] = [
    { label: 'SATS STACKED', value: fmtSats(b.totalSats), tone: null },
    { label: 'AVG BUY PRICE', value: b.avgPriceUsd === null ? '—' : fmtFiat(b.avgPriceUsd), tone: null },
  ];
  if (hideFiat) {
    figures.push(
      { label: 'BUYS', value: String(b.buyCount), tone: null },
      { label: 'P/L', value: pct === null ? '—' : `${pct >= 0 ? '+' : MINUS}${Math.abs(pct).toFixed(1)}%`, tone },
    );
  } else {
    figures.push(
      { label: 'INVESTED', value: fmtFiat(b.totalUsd), tone: null },
      { label: 'P/L', value: `${b.unrealizedUsd >= 0 ? '+' : MINUS}${fmtFiat(Math.abs(b.unrealizedUsd))}`, tone },
    );
  }
  return {
    main: hideFiat ? `${fmtSats(b.totalSats)} sats` : fmtFiat(b.currentValueUsd),
    change,
    figures,
  };
}
