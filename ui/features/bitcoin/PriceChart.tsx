// The price chart as SVG: line and area, grid, axis, the average line, buy
// dots (reachable with the keyboard), the pulsing live point, and the
// crosshair with its tooltips. Draws a layout of `layoutPriceChart`.
import {
  memo,
  useCallback,
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
} from 'react';
import { fmtFiatCompact } from '../../market/currency';
import { stackSatsAt, type BuyPoint } from './buys';
import type { ChartDot, ChartLayout } from './chart';
import { buyTooltip, dotLabel, lineTooltip, tooltipClearOfPoint, tooltipPlacement, type TooltipContent } from './texts';
import { itemAt } from './itemAt';
import styles from './Bitcoin.module.css';

export const CHART_LABEL = 'Bitcoin price chart with your purchases marked';
const MOVE_MS = 350;
const CROSS_R = 3.5;

/** The ease-in-out cubic curve of the line's move between two layouts. */
export function easeInOutCubic(t: number): number {
  return t < 0.5 ? 4 * t * t * t : 1 - (-2 * t + 2) ** 3 / 2;
}

function linePath(xs: ArrayLike<number>, ys: ArrayLike<number>): string {
  let d = '';
  for (let i = 0; i < xs.length; i++) d += `${i ? 'L' : 'M'}${itemAt(xs, i).toFixed(1)},${itemAt(ys, i).toFixed(1)}`;
  return d;
}

function areaPath(xs: ArrayLike<number>, ys: ArrayLike<number>, bottom: number): string {
  const n = xs.length;
  return `${linePath(xs, ys)}L${itemAt(xs, n - 1).toFixed(1)},${bottom}L${itemAt(xs, 0).toFixed(1)},${bottom}Z`;
}

function prefersReducedMotion(): boolean {
  return typeof window !== 'undefined' && !!window.matchMedia?.('(prefers-reduced-motion: reduce)').matches;
}

/**
 * Writes the line and the area for each new layout. A layout with as many
 * points as the one drawn moves there over 350 ms; a newer layout or leaving
 * cancels the move. Returns whether a move is running.
 */
function useLineMotion(
  layout: ChartLayout,
  line: React.RefObject<SVGPathElement | null>,
  area: React.RefObject<SVGPathElement | null>,
): boolean {
  const drawn = useRef<{ xs: number[]; ys: number[] } | null>(null);
  const [moving, setMoving] = useState(false);

  useLayoutEffect(() => {
    const draw = (xs: ArrayLike<number>, ys: ArrayLike<number>) => {
      line.current?.setAttribute('d', linePath(xs, ys));
      area.current?.setAttribute('d', areaPath(xs, ys, layout.bottom));
    };
    const to = { xs: layout.xs, ys: layout.ys };
    const from = drawn.current;
    let far = false;
    if (from && from.xs.length === to.xs.length) {
      for (let i = 0; i < to.xs.length && !far; i++) {
        far =
          Math.abs(itemAt(from.xs, i) - itemAt(to.xs, i)) > 0.5 ||
          Math.abs(itemAt(from.ys, i) - itemAt(to.ys, i)) > 0.5;
      }
    }
    if (!from || !far || prefersReducedMotion()) {
      drawn.current = { xs: to.xs.slice(), ys: to.ys.slice() };
      draw(to.xs, to.ys);
      setMoving(false);
      return;
    }
    const start = { xs: from.xs.slice(), ys: from.ys.slice() };
    const cur = { xs: start.xs.slice(), ys: start.ys.slice() };
    drawn.current = cur;
    setMoving(true);
    const t0 = performance.now();
    let frame = 0;
    const step = (now: number) => {
      const t = Math.min(1, (now - t0) / MOVE_MS);
      const e = easeInOutCubic(t);
      for (let i = 0; i < cur.xs.length; i++) {
        cur.xs[i] = itemAt(start.xs, i) + (itemAt(to.xs, i) - itemAt(start.xs, i)) * e;
        cur.ys[i] = itemAt(start.ys, i) + (itemAt(to.ys, i) - itemAt(start.ys, i)) * e;
      }
      draw(cur.xs, cur.ys);
      if (t < 1) frame = requestAnimationFrame(step);
      else setMoving(false);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [layout, line, area]);

  return moving;
}

type Pointing = { kind: 'buy'; dot: ChartDot } | { kind: 'line'; i: number } | null;

export interface PriceChartProps {
  layout: ChartLayout;
  avgPriceUsd: number | null;
  /** every buy point, in date order, for the stack at a moment */
  buys: readonly BuyPoint[];
  selectedId: string | null;
  onToggle: (id: string) => void;
  /** the display currency: its change redraws the amounts */
  currency: string;
}

export function PriceChart({ layout, avgPriceUsd, buys, selectedId, onToggle, currency }: PriceChartProps) {
  const gradientId = useId();
  const tipId = useId();
  const svg = useRef<SVGSVGElement>(null);
  const line = useRef<SVGPathElement>(null);
  const area = useRef<SVGPathElement>(null);
  const moving = useLineMotion(layout, line, area);
  const [point, setPoint] = useState<Pointing>(null);
  // the dot last focused keeps the Tab stop; `focusing` while one has focus
  const [focusId, setFocusId] = useState<string | null>(null);
  const [focusing, setFocusing] = useState(false);
  const [announce, setAnnounce] = useState('');

  const focusDot = useCallback((dot: ChartDot) => {
    setFocusId(dot.buy.id);
    setFocusing(true);
    setPoint({ kind: 'buy', dot });
  }, []);
  const blurDot = useCallback(() => {
    setFocusing(false);
    setPoint(null);
    setAnnounce('');
  }, []);

  // a new range hides tooltip and crosshair
  useEffect(() => setPoint(null), [layout.range]);

  const locate = (e: { clientX: number; clientY: number }) => {
    const rect = svg.current!.getBoundingClientRect();
    return { x: e.clientX - rect.left, y: e.clientY - rect.top };
  };

  const hitDot = useCallback(
    (x: number, y: number): ChartDot | null => {
      const { dotX, dotY, dotR } = layout;
      // the last drawn is on top
      for (let i = dotX.length - 1; i >= 0; i--) {
        const dx = itemAt(dotX, i) - x;
        const dy = itemAt(dotY, i) - y;
        const r = itemAt(dotR, i) + 2;
        if (dx * dx + dy * dy <= r * r) return layout.dotAt(i);
      }
      return null;
    },
    [layout],
  );

  const pointAt = (x: number, y: number) => {
    if (moving) return;
    const dot = hitDot(x, y);
    if (dot) {
      setPoint({ kind: 'buy', dot });
      return;
    }
    if (x < layout.left || x > layout.right) {
      setPoint(null);
      return;
    }
    let best = 0;
    for (let i = 1; i < layout.xs.length; i++) {
      if (Math.abs(itemAt(layout.xs, i) - x) < Math.abs(itemAt(layout.xs, best) - x)) best = i;
    }
    setPoint({ kind: 'line', i: best });
  };

  const onClick = (e: MouseEvent<SVGSVGElement>) => {
    const { x, y } = locate(e);
    const dot = hitDot(x, y);
    if (dot) onToggle(dot.buy.id);
    else pointAt(x, y);
  };

  let tip: { content: TooltipContent; left: number; top: number; x: number; y: number; r: number } | null = null;
  let cross: { x: number; y: number } | null = null;
  if (point && !moving) {
    if (point.kind === 'buy') {
      const content = buyTooltip(point.dot.buy);
      const { x, y, r } = point.dot;
      tip = { content, ...tooltipPlacement(x, y, layout.width, content.rows.length), x, y, r };
    } else {
      const x = itemAt(layout.xs, point.i);
      const y = itemAt(layout.ys, point.i);
      const t = layout.xInvert(x);
      const price = layout.yInvert(y);
      const content = lineTooltip(layout.range, t, price, stackSatsAt(buys, t));
      cross = { x, y };
      tip = { content, ...tooltipPlacement(x, y, layout.width, content.rows.length), x, y, r: CROSS_R };
    }
  }
  // the drawn tooltip's height decides whether it would cover its point
  const tipRef = useRef<HTMLDivElement>(null);
  const tipLeft = tip?.left;
  const tipTop = tip?.top;
  const at = tip ? { x: tip.x, y: tip.y, r: tip.r } : null;
  useLayoutEffect(() => {
    const el = tipRef.current;
    if (!el || tipLeft === undefined || tipTop === undefined || !at) return;
    const box = { left: tipLeft, top: tipTop, width: el.offsetWidth, height: el.offsetHeight };
    el.style.top = `${tooltipClearOfPoint(box, at)}px`;
  });
  const hoverId = point?.kind === 'buy' ? point.dot.buy.id : null;
  const lastX = itemAt(layout.xs, layout.xs.length - 1);
  const lastY = itemAt(layout.ys, layout.ys.length - 1);

  return (
    <div className={styles.chartBox} style={{ width: layout.width, height: layout.height }}>
      <svg
        ref={svg}
        width={layout.width}
        height={layout.height}
        viewBox={`0 0 ${layout.width} ${layout.height}`}
        role="group"
        aria-label={CHART_LABEL}
        className={styles.chart}
        data-moving={moving || undefined}
        style={{ cursor: hoverId ? 'pointer' : 'crosshair' }}
        onPointerMove={(e) => {
          const { x, y } = locate(e);
          pointAt(x, y);
        }}
        onPointerLeave={() => setPoint(null)}
        onClick={onClick}
      >
        <defs>
          <linearGradient id={gradientId} x1="0" y1="0" x2="0" y2="1">
            <stop offset="0%" className={styles.areaStop} stopOpacity={0.18} />
            <stop offset="100%" className={styles.areaStop} stopOpacity={0} />
          </linearGradient>
        </defs>
        {/* hidden, not removed, during a move: a focused dot keeps its focus */}
        <g className={moving ? styles.hiddenLayer : undefined}>
          <Grid layout={layout} currency={currency} />
        </g>
        <path ref={area} fill={`url(#${gradientId})`} stroke="none" />
        <path ref={line} className={styles.line} strokeWidth={2} strokeLinejoin="round" strokeLinecap="round" />
        {!moving && layout.avgVisible && avgPriceUsd !== null && <AvgLine layout={layout} avgPriceUsd={avgPriceUsd} />}
        {cross && (
          <g pointerEvents="none">
            <line x1={cross.x} x2={cross.x} y1={layout.top} y2={layout.bottom} className={styles.crosshair} />
            <circle cx={cross.x} cy={cross.y} r={CROSS_R} className={styles.lineDot} />
          </g>
        )}
        <g className={moving ? styles.hiddenLayer : undefined}>
          <Dots
            layout={layout}
            selectedId={selectedId}
            hoverId={hoverId}
            focusId={focusId}
            focusing={focusing}
            tipId={tipId}
            currency={currency}
            onFocusDot={focusDot}
            onBlurDot={blurDot}
            onToggle={onToggle}
            onAnnounce={setAnnounce}
          />
        </g>
        <g pointerEvents="none">
          <circle cx={lastX} cy={lastY} r={8} className={styles.halo} />
          <circle cx={lastX} cy={lastY} r={3.4} className={styles.lineDot} />
        </g>
      </svg>
      <div className="visually-hidden" aria-live="polite">
        {announce}
      </div>
      {tip && (
        <div id={tipId} ref={tipRef} role="tooltip" className={styles.tooltip} style={{ left: tip.left, top: tip.top }}>
          <div className={styles.tipHead}>{tip.content.head}</div>
          {tip.content.rows.map((r, i) => (
            <div key={i} className={styles.tipRow}>
              <span className={styles.tipLabel}>{r.label}</span>
              <span className={r.btc ? styles.tipBtc : styles.tipValue}>{r.value}</span>
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

const Grid = memo(function Grid({ layout }: { layout: ChartLayout; currency: string }) {
  return (
    <g aria-hidden="true">
      {layout.grid.map((g) => (
        <g key={g.value}>
          <line x1={layout.left} x2={layout.right + 6} y1={g.y} y2={g.y} className={styles.gridLine} />
          <text x={layout.right + 10} y={g.y + 4} className={styles.gridLabel}>
            {fmtFiatCompact(g.value)}
          </text>
        </g>
      ))}
      {layout.ticks.map((t, i) => (
        <text key={i} x={t.x} y={t.y} textAnchor={t.anchor} className={styles.tickLabel}>
          {t.text}
        </text>
      ))}
    </g>
  );
});

function AvgLine({ layout, avgPriceUsd }: { layout: ChartLayout; avgPriceUsd: number }) {
  const y = layout.avgY!;
  const text = `Avg ${fmtFiatCompact(avgPriceUsd)}`;
  const w = 6.4 * text.length + 16;
  const x = layout.right - 4 - w;
  return (
    <g aria-hidden="true" pointerEvents="none">
      <line
        x1={layout.left}
        x2={layout.right}
        y1={y}
        y2={y}
        className={styles.avgLine}
        strokeWidth={1.4}
        strokeDasharray="5 5"
        opacity={0.75}
      />
      <rect x={x} y={y - 10} width={w} height={20} rx={10} className={styles.avgPill} />
      <text x={x + w / 2} y={y + 3.7} textAnchor="middle" className={styles.avgText}>
        {text}
      </text>
    </g>
  );
}

interface DotsProps {
  layout: ChartLayout;
  selectedId: string | null;
  hoverId: string | null;
  focusId: string | null;
  focusing: boolean;
  tipId: string;
  currency: string;
  onFocusDot: (dot: ChartDot) => void;
  onBlurDot: () => void;
  onToggle: (id: string) => void;
  /** says the buy the arrow keys moved to */
  onAnnounce: (text: string) => void;
}

/**
 * The buy dots, drawn as plain marks, and one focusable button standing on
 * the current dot: Tab reaches it, the arrow keys, Home and End move it from
 * dot to dot (its name and the tooltip follow), Enter or Space selects. So
 * the chart is one stop of the Tab key and thousands of buys cost thousands
 * of plain circles, not thousands of buttons; every buy is also a button in
 * the list below.
 */
const Dots = memo(function Dots({
  layout,
  selectedId,
  hoverId,
  focusId,
  focusing,
  tipId,
  onFocusDot,
  onBlurDot,
  onToggle,
  onAnnounce,
}: DotsProps) {
  const count = layout.visibleBuys;
  const dot = (i: number) => (i >= 0 && i < count ? layout.dotAt(i) : undefined);
  let at = layout.dotIndex(focusId);
  if (at < 0) at = layout.dotIndex(selectedId);
  if (at < 0) at = 0;
  const current = dot(at);

  const onKeyDown = (e: KeyboardEvent<SVGCircleElement>) => {
    let to = -1;
    if (e.key === 'ArrowRight' || e.key === 'ArrowDown') to = Math.min(count - 1, at + 1);
    else if (e.key === 'ArrowLeft' || e.key === 'ArrowUp') to = Math.max(0, at - 1);
    else if (e.key === 'Home') to = 0;
    else if (e.key === 'End') to = count - 1;
    else if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      if (current) onToggle(current.buy.id);
      return;
    }
    const next = dot(to);
    if (!next) return;
    e.preventDefault();
    onFocusDot(next);
    onAnnounce(dotLabel(next.buy));
  };

  const selected = dot(layout.dotIndex(selectedId));
  const hovered = hoverId !== selectedId ? dot(layout.dotIndex(hoverId)) : undefined;
  return (
    <g>
      <DotMarks layout={layout} />
      {hovered && (
        <circle
          cx={hovered.x}
          cy={hovered.y}
          r={hovered.r}
          className={styles.dotHover}
          pointerEvents="none"
          aria-hidden="true"
        />
      )}
      {/* the selected dot stays on top of its neighbours */}
      {selected && (
        <circle
          cx={selected.x}
          cy={selected.y}
          r={selected.r}
          className={styles.dotSelected}
          pointerEvents="none"
          aria-hidden="true"
        />
      )}
      {current && (
        <circle
          cx={current.x}
          cy={current.y}
          r={current.r + 4}
          className={focusing ? styles.focusRing : styles.dotButton}
          pointerEvents="none"
          role="button"
          tabIndex={0}
          aria-label={dotLabel(current.buy)}
          aria-pressed={current.buy.id === selectedId}
          aria-describedby={focusing ? tipId : undefined}
          onFocus={() => onFocusDot(current)}
          onBlur={onBlurDot}
          onKeyDown={onKeyDown}
        />
      )}
    </g>
  );
});

/** Whether two layouts put the same dots in the same places. */
function sameDots(a: ChartLayout, b: ChartLayout): boolean {
  if (a === b) return true;
  const n = a.dotX.length;
  if (b.dotX.length !== n) return false;
  for (let i = 0; i < n; i++) {
    if (a.dotX[i] !== b.dotX[i] || a.dotY[i] !== b.dotY[i] || a.dotR[i] !== b.dotR[i]) return false;
  }
  return true;
}

/**
 * Every visible buy as an orange circle with a white edge; redrawn only when a
 * new layout moves them (a new spot price inside the price range does not).
 */
const DotMarks = memo(
  function DotMarks({ layout }: { layout: ChartLayout }) {
    return (
      <path
        d={dotsPath(layout)}
        transform={`scale(${1 / DOT_SCALE})`}
        className={styles.dots}
        data-dots={layout.visibleBuys}
        aria-hidden="true"
      />
    );
  },
  (was, now) => sameDots(was.layout, now.layout),
);

/** The dots' path is written in units of 1/DOT_SCALE: whole numbers are quicker to write and to read than decimals. */
export const DOT_SCALE = 100;

/** Every dot as a circle of one path: thousands of buys are one element to draw, not thousands. */
export function dotsPath({ dotX, dotY, dotR }: Pick<ChartLayout, 'dotX' | 'dotY' | 'dotR'>): string {
  let d = '';
  for (let i = 0; i < dotX.length; i++) {
    const rr = Math.round(itemAt(dotR, i) * DOT_SCALE);
    d += `M${Math.round(itemAt(dotX, i) * DOT_SCALE) - rr},${Math.round(itemAt(dotY, i) * DOT_SCALE)}a${rr},${rr} 0 1,0 ${2 * rr},0a${rr},${rr} 0 1,0 ${-2 * rr},0Z`;
  }
  return d;
}
