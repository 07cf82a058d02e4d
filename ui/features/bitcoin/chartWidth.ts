// The chart's width: its card's width minus 20, at least 320, following the
// card's size. The width last measured is kept with the window width it was
// measured at (in local storage too): a page opened again at that window
// width lays the chart out in its first render, without forcing a layout of
// the whole page to measure the card.
import { useLayoutEffect, useRef, useState, type RefObject } from 'react';

export const CHART_WIDTH_KEY = 'vantrel.chartWidth';
const MIN_CHART_WIDTH = 320;

let kept: { windowWidth: number; width: number } | null = null;

/** The width kept for the current window width, or 0 when there is none. */
function keptWidth(): number {
  if (typeof window === 'undefined') return 0;
  if (!kept) {
    try {
      const m = /^(\d+):(\d+)$/.exec(localStorage.getItem(CHART_WIDTH_KEY) ?? '');
      if (m) kept = { windowWidth: Number(m[1]), width: Number(m[2]) };
    } catch {
      // no storage: measured on each page
    }
  }
  return kept && kept.windowWidth === window.innerWidth && kept.width >= MIN_CHART_WIDTH ? kept.width : 0;
}

function keepWidth(width: number): void {
  const windowWidth = window.innerWidth;
  if (kept?.windowWidth === windowWidth && kept.width === width) return;
  kept = { windowWidth, width };
  try {
    localStorage.setItem(CHART_WIDTH_KEY, `${windowWidth}:${width}`);
  } catch {
    // only a later page's first render is slower
  }
}

/** A ref for the chart's card and the chart's width. */
export function useChartWidth(): [RefObject<HTMLDivElement | null>, number] {
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(keptWidth);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => {
      const w = Math.max(MIN_CHART_WIDTH, Math.floor(el.clientWidth) - 20);
      keepWidth(w);
      setWidth(w);
    };
    // Without a kept width, measure now (a layout of the page) rather than
    // draw the first frame without the chart; with one, the observer's first
    // call, after the page's own layout, confirms or corrects it.
    if (!keptWidth()) measure();
    if (typeof ResizeObserver === 'undefined') return;
    const ro = new ResizeObserver(measure);
    ro.observe(el);
    return () => ro.disconnect();
  }, []);
  return [ref, width];
}
