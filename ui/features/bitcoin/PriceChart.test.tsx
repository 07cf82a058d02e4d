import { act, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PricePoint } from '../../market/history';
import type { BuyPoint } from './buys';
import { layoutPriceChart, type ChartLayout } from './chart';
import { easeInOutCubic, PriceChart } from './PriceChart';

const DAY = 86_400_000;
const NOW = Date.UTC(2026, 5, 1);
const history: PricePoint[] = Array.from({ length: 800 }, (_, i) => ({
  t: NOW - (800 - i) * DAY,
  usd: 20_000 + i * 50,
}));
const layout = (range: 'ALL' | '1Y' | '30D', spotUsd = 60_000, buys: BuyPoint[] = []): ChartLayout =>
  layoutPriceChart({
    history,
    buys,
    range,
    width: 800,
    height: 340,
    margin: { left: 10, right: 62, top: 18, bottom: 30 },
    spotUsd,
    avgPriceUsd: null,
    nowMs: NOW,
  })!;

// animation frames run when the test says, at the time it gives
let frames: Map<number, FrameRequestCallback>;
let nextFrame: number;
let clock: number;
function runFrame(at: number) {
  clock = at;
  const due = [...frames.entries()];
  frames.clear();
  act(() => {
    for (const [, cb] of due) cb(at);
  });
}

let reduced = false;
beforeEach(() => {
  frames = new Map();
  nextFrame = 1;
  clock = 1_000;
  reduced = false;
  vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => {
    frames.set(nextFrame, cb);
    return nextFrame++;
  });
  vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
  vi.spyOn(performance, 'now').mockImplementation(() => clock);
  vi.stubGlobal('matchMedia', (q: string) => ({ matches: reduced && q.includes('reduce'), media: q }));
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function draw(l: ChartLayout) {
  return <PriceChart layout={l} avgPriceUsd={null} buys={[]} selectedId={null} onToggle={() => {}} currency="USD" />;
}
const linePath = (c: HTMLElement) => c.querySelectorAll('path')[1]!.getAttribute('d');
const gridHidden = (c: HTMLElement) => c.querySelector('svg > g')!.getAttribute('class') !== null;

describe('the line between two layouts', () => {
  it.each([
    [0, 0],
    [0.25, 0.0625],
    [0.5, 0.5],
    [0.75, 0.9375],
    [1, 1],
  ])('eases %d to %d', (t, e) => {
    expect(easeInOutCubic(t)).toBeCloseTo(e, 12);
  });

  it('moves over 350 ms with grid, dots and axis hidden meanwhile', () => {
    const all = layout('ALL');
    const year = layout('1Y');
    const { container, rerender } = render(draw(all));
    const from = linePath(container);
    expect(gridHidden(container)).toBe(false);

    rerender(draw(year));
    const to = render(draw(year)).container;
    expect(gridHidden(container)).toBe(true);
    runFrame(1_000 + 175);
    const mid = linePath(container);
    expect(mid).not.toBe(from);
    expect(mid).not.toBe(linePath(to));
    runFrame(1_000 + 350);
    expect(linePath(container)).toBe(linePath(to));
    expect(gridHidden(container)).toBe(false);
    expect(frames.size).toBe(0);
  });

  it('starts a newer layout from where the line is, and cancels the older move', () => {
    const { container, rerender } = render(draw(layout('ALL')));
    rerender(draw(layout('1Y')));
    runFrame(1_000 + 100);
    rerender(draw(layout('30D')));
    expect(frames.size).toBe(1);
    runFrame(1_000 + 100 + 350);
    expect(linePath(container)).toBe(linePath(render(draw(layout('30D'))).container));
  });

  it('replaces the line at once when the system asks for reduced motion', () => {
    reduced = true;
    const { container, rerender } = render(draw(layout('ALL')));
    rerender(draw(layout('1Y')));
    expect(frames.size).toBe(0);
    expect(gridHidden(container)).toBe(false);
    expect(linePath(container)).toBe(linePath(render(draw(layout('1Y'))).container));
  });

  it('stops moving when the chart goes away', () => {
    const { rerender, unmount } = render(draw(layout('ALL')));
    rerender(draw(layout('1Y')));
    expect(frames.size).toBe(1);
    unmount();
    expect(frames.size).toBe(0);
  });
});

describe('the dots between two layouts', () => {
  const buys = [100, 400, 700].map((i, k): BuyPoint => ({
    id: `b${k}`,
    t: history[i]!.t,
    usd: 50 * (k + 1),
    priceUsd: history[i]!.usd,
    sats: 1_000,
    cumSats: 1_000 * (k + 1),
    iso: new Date(history[i]!.t).toISOString().slice(0, 10),
    merchant: null,
  }));
  const withBuys = (spotUsd: number) => layout('ALL', spotUsd, buys);
  const dotsPathOf = (c: HTMLElement) => c.querySelector('[data-dots]')!.getAttribute('d');

  // the history runs from 20,000 to 59,950: a last price of 40,000 or 45,000 stays inside that range, 90,000 widens it
  it.each([
    ['a spot price inside the range keeps them', 45_000, true],
    ['a spot price that widens the range moves them', 90_000, false],
  ])('%s', (_name, spot, same) => {
    reduced = true;
    const first = withBuys(40_000);
    const next = withBuys(spot);
    const { container, rerender } = render(draw(first));
    const before = dotsPathOf(container);
    rerender(draw(next));
    expect(dotsPathOf(container) === before).toBe(same);
    expect(dotsPathOf(container)).toBe(dotsPathOf(render(draw(next)).container));
  });
});
