// The breakdown card: slices by category or by icon, and the ring's geometry.
import { iconInfo } from '../icons/icons';
import type { PeriodSummary, TxnRow } from '../context';
import { categoryColor, categoryLabel, CATEGORY_NAME, SPEND_CODES } from '../transactions/categories';
import { satsOf } from './summary';

export interface Slice {
  /** Category code or icon key. */
  key: string;
  label: string;
  usd: number;
  sats: number;
  color: string;
}

export function categorySlices(s: PeriodSummary, wastefulName: string | null | undefined): Slice[] {
  return SPEND_CODES.map((code) => ({
    key: code,
    label: categoryLabel(code, wastefulName),
    usd: s.segs[CATEGORY_NAME[code] as keyof typeof s.segs],
    // rows of unknown category are summed as "f", so count them there too
    sats: satsOf(s.txns, (r) => (code === 'f' ? !['b', 'n', 'd', 'i'].includes(r.code) : r.code === code)),
    color: categoryColor(code),
  })).filter((x) => x.usd > 0);
}

export function iconSlices(rows: readonly TxnRow[]): Slice[] {
  const groups = new Map<string, Slice>();
  for (const r of rows) {
    if (r.code === 'i') continue;
    const key = r.icon || 'other';
    let g = groups.get(key);
    if (!g) {
      const info = iconInfo(key);
      groups.set(key, (g = { key, label: info.label, usd: 0, sats: 0, color: info.color }));
    }
    g.usd += r.amountUsd;
    g.sats += satsOf([r]);
  }
  return [...groups.values()].filter((g) => g.usd > 0).sort((a, b) => b.usd - a.usd);
}

export const RING_SIZE = 188;
export const RING_THICKNESS = 16;
export const RING_RADIUS = (RING_SIZE - RING_THICKNESS) / 2 - 1;
const CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;
const GAP = (CIRCUMFERENCE * 3) / 360;
const MIN_ARC = 1.5;

export interface RingArc {
  key: string;
  /** Length of the drawn arc along the circle. */
  length: number;
  /** Distance along the circle from the top, clockwise, where it starts. */
  offset: number;
  color: string;
}

/** Arcs from the top, clockwise: each its share of the circle less a 3° gap, at least 1.5 units. */
export function ringArcs(slices: readonly Slice[]): RingArc[] {
  const total = slices.reduce((t, s) => t + s.usd, 0);
  if (total <= 0) return [];
  let at = 0;
  return slices.map((s) => {
    const share = (s.usd / total) * CIRCUMFERENCE;
    const arc = { key: s.key, length: Math.max(share - GAP, MIN_ARC), offset: at, color: s.color };
    at += share;
    return arc;
  });
}

export { CIRCUMFERENCE as RING_CIRCUMFERENCE };
