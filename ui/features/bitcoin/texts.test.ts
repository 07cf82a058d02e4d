import { afterAll, afterEach, describe, expect, it } from 'vitest';
import { setActiveCurrency } from '../../market/currency';
import { toRow } from '../transactions/row';
import { buildBuyPoints, computeCostBasis, type BuyPoint } from './buys';
import {
  acquiredText,
  buyRowText,
  buyTooltip,
  captionParts,
  changeTodayText,
  costBasisFigures,
  dotLabel,
  lineTooltip,
  listCountText,
  moreText,
  shownCount,
  tooltipClearOfPoint,
  tooltipPlacement,
  unpricedNote,
} from './texts';

const buyRow = (date: string, amountUsd: number, btcPriceUsd: number | null, merchant = 'River') =>
  toRow({ id: date + amountUsd, date, merchant, amountUsd, category: 'bitcoin', icon: 'bitcoin', btcPriceUsd });

const ORIGINAL_TZ = process.env.TZ;
afterEach(() => setActiveCurrency('USD'));
afterAll(() => {
  process.env.TZ = ORIGINAL_TZ;
});

describe('buy dates are the calendar day of the record in every time zone', () => {
  it.each(['Pacific/Kiritimati', 'Pacific/Pago_Pago', 'UTC'])('%s', (tz) => {
    process.env.TZ = tz;
    const p = buildBuyPoints([buyRow('2024-03-05', 100, 50_000)], 40_000)[0]!;
    expect(buyTooltip(p).head).toBe('MAR 5, 2024 — YOUR BUY');
    expect(dotLabel(p)).toBe('Buy on Mar 5, 2024: $100 at $50,000');
    expect(buyRowText(p, 40_000).meta).toBe('Mar 5, 2024 · $50,000');
    expect(costBasisFigures(computeCostBasis([buyRow('2024-03-05', 100, 50_000)], 40_000))[1]!.sub).toBe(
      '1 buy since Mar 5, 2024',
    );
  });
});

describe('texts', () => {
  const twoBuys = [buyRow('2024-01-10', 100, 50_000), buyRow('2024-03-05', 100, 25_000)];

  it('writes the five figures of the two-buy example', () => {
    expect(costBasisFigures(computeCostBasis(twoBuys, 40_000))).toEqual([
      { label: 'AVG BUY PRICE', value: '$33,333', sub: 'your cost basis' },
      { label: 'TOTAL INVESTED', value: '$200', sub: '2 buys since Jan 10, 2024' },
      { label: 'CURRENT VALUE', value: '$240', sub: "at today's price" },
      { label: 'UNREALIZED P/L', value: '$40', extra: '▲20.0%', tone: 'pos', sub: "you're up" },
      { label: 'SATS STACKED', value: '600,000', sub: '≈ 0.0060 BTC' },
    ]);
    const down = costBasisFigures(computeCostBasis(twoBuys, 20_000))[3];
    expect(down).toEqual({ label: 'UNREALIZED P/L', value: '-$80', extra: '▼40.0%', tone: 'neg', sub: "you're down" });
    expect(costBasisFigures(computeCostBasis([], 20_000))[0]!.value).toBe('—');
  });

  it.each([
    [1.23, '▲ 1.2% today'],
    [-0.04, '▼ 0% today'],
    [2.0, '▲ 2% today'],
    [-3.96, '▼ 4% today'],
    [0, '▲ 0% today'],
  ])('the change %d reads %s', (change, text) => {
    expect(changeTodayText(change)).toBe(text);
  });

  it.each([
    [200_000, '+0.002 BTC'],
    [100_000_000, '+1 BTC'],
    [1, '+0.00000001 BTC'],
    [123_456_789, '+1.23456789 BTC'],
  ])('%d sats acquired read %s', (sats, text) => {
    expect(acquiredText(sats)).toBe(text);
  });

  it('words the note about unpriced buys in the singular and the plural', () => {
    expect(unpricedNote(3, 3)).toBeNull();
    expect(unpricedNote(3, 2)).toBe(
      "1 buy has no recorded price for their date, so it isn't on the chart or in the list below. The totals above still include it.",
    );
    expect(unpricedNote(5, 2)).toBe(
      "3 buys have no recorded price for their date, so they aren't on the chart or in the list below. The totals above still include them.",
    );
  });

  it('captions the chart by how many buys it shows', () => {
    const text = (v: number, t: number) =>
      captionParts(v, t)
        .map((p) => (p.bold ? `*${p.text}*` : p.text))
        .join('');
    expect(text(4, 4)).toBe('Showing all *4* buys · dot size = amount invested');
    expect(text(1, 4)).toBe('Showing *1* of *4* buys — switch to *All* to see every buy');
  });

  it('writes the line tooltip with the stack only once something was stacked', () => {
    const t = Date.UTC(2024, 2, 5, 12);
    expect(lineTooltip('ALL', t, 60_000, 0)).toEqual({
      head: 'MAR 5, 2024',
      rows: [{ label: 'Price', value: '$60,000' }],
    });
    const withStack = lineTooltip('ALL', t, 60_000, 600_000);
    expect(withStack.rows.slice(1)).toEqual([
      { label: 'Your stack', value: '600,000 sats', btc: true },
      { label: 'Worth then', value: '$360' },
    ]);
    expect(lineTooltip('24H', t, 60_000, 0).head).toMatch(/^MAR 5 · \d{1,2}:\d{2}\s[AP]M$/);
  });

  it.each([
    [100, 200, 1000, 1, { left: 114, top: 162 }],
    [-20, 10, 1000, 5, { left: 4, top: 6 }],
    [900, 200, 1000, 3, { left: 765, top: 110 }],
    [100, 200, 200, 1, { left: 4, top: 162 }],
  ])('places a tooltip at (%d, %d) in %d units with %d rows', (x, y, w, rows, want) => {
    expect(tooltipPlacement(x, y, w, rows)).toEqual(want);
  });

  it.each([
    ['above the point', { left: 150, top: 20, width: 225, height: 120 }, 200, 20],
    ['beside the point', { left: 220, top: 6, width: 225, height: 150 }, 40, 6],
    ['over the point, pushed back from the right edge', { left: 100, top: 6, width: 225, height: 150 }, 40, 54],
    ['just clear of the dot and its ring', { left: 150, top: 50, width: 225, height: 136 }, 200, 50],
  ])('keeps a tooltip off the point it explains (%s)', (_, box, y, want) => {
    expect(tooltipClearOfPoint(box, { x: 200, y, r: 8 })).toBe(want);
  });

  it('pages the buys list and always reaches the selected buy', () => {
    expect(shownCount(14, 6, -1)).toBe(6);
    expect(shownCount(4, 6, -1)).toBe(4);
    expect(shownCount(14, 6, 9)).toBe(10);
    expect(listCountText(6, 14)).toBe('6 OF 14 BUYS');
    expect(listCountText(14, 14)).toBe('14 BUYS');
    expect(listCountText(1, 1)).toBe('1 BUY');
    expect(moreText(8)).toBe('Show 6 more · 8 left');
    expect(moreText(2)).toBe('Show 2 more · 2 left');
  });

  it('writes a list row with the spot price against the buy price', () => {
    const [a, b] = buildBuyPoints(
      [buyRow('2024-01-10', 100, 50_000, '  '), buyRow('2024-03-05', 12.5, 25_000)],
      40_000,
    ) as [BuyPoint, BuyPoint];
    expect(buyRowText(a, 40_000)).toEqual({
      merchant: 'Bitcoin',
      meta: 'Jan 10, 2024 · $50,000',
      amount: '$100.00',
      change: '\u221220.0%',
      up: false,
    });
    expect(buyRowText(b, 40_000)).toMatchObject({ merchant: 'River', amount: '$12.50', change: '+60.0%', up: true });
    setActiveCurrency('JPY');
    expect(buyRowText(b, 40_000).amount).toBe('¥2,013');
  });
});
