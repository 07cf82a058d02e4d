// Goals as every screen shows them: each goal in both units at the spot price,
// the primary goal, the share saved, the time left at the monthly pace, and how
// many days the month's wasteful spending pushes the goal back.
import type { Goal } from '../../data/schema';
import { toFixedDecimal } from '../../market/currency';

export type GoalKind = 'btc' | 'fiat';

/** One goal in its own unit and in both BTC and US dollars at the spot price. */
export interface GoalView {
  id: string;
  name: string;
  unit: string;
  type: string;
  kind: GoalKind;
  is_primary: boolean;
  /** in `unit` */
  target: number;
  saved: number;
  monthly: number;
  targetBtc: number;
  savedBtc: number;
  monthlyBtc: number;
  targetUsd: number;
  savedUsd: number;
  monthlyUsd: number;
}

export interface GoalsView<G = GoalView> {
  /** storage order */
  goals: G[];
  primary: G | null;
  hasAny: boolean;
  loading: boolean;
}

export interface GoalProgress {
  /** saved ÷ target, a fraction without an upper limit */
  pct: number;
  /** (target − saved) ÷ monthly; not finite when there is no pace */
  months: number;
}

// A stored amount that is not a number (a hand-edited or foreign file) counts as 0.
function amount(v: unknown): number {
  const n = Number(v);
  return Number.isFinite(n) ? n : 0;
}

export function goalView(g: Goal, priceUsd: number): GoalView {
  const kind: GoalKind = g.unit === 'btc' ? 'btc' : 'fiat';
  const p = priceUsd > 0 ? priceUsd : 0;
  const target = amount(g.target);
  const saved = amount(g.saved);
  const monthly = amount(g.monthly);
  const toBtc = (x: number) => (kind === 'btc' ? x : p > 0 ? x / p : 0);
  const toUsd = (x: number) => (kind === 'btc' ? x * p : x);
  return {
    id: g.id,
    name: g.name,
    unit: g.unit,
    type: g.type,
    kind,
    is_primary: g.isPrimary === true,
    target,
    saved,
    monthly,
    targetBtc: toBtc(target),
    savedBtc: toBtc(saved),
    monthlyBtc: toBtc(monthly),
    targetUsd: toUsd(target),
    savedUsd: toUsd(saved),
    monthlyUsd: toUsd(monthly),
  };
}

/** The goal marked primary, else the first one, else none. */
export function primaryOf<G extends { is_primary: boolean }>(goals: readonly G[]): G | null {
  return goals.find((g) => g.is_primary) ?? goals[0] ?? null;
}

export function goalsView(goals: readonly Goal[], priceUsd: number, loading: boolean): GoalsView {
  const views = goals.map((g) => goalView(g, priceUsd));
  return { goals: views, primary: primaryOf(views), hasAny: views.length > 0, loading };
}

/** Progress in the goal's own unit. A target of 0 or less counts as no progress rather than an infinite share. */
export function goalProgress(v: Pick<GoalView, 'target' | 'saved' | 'monthly'>): GoalProgress {
  return {
    pct: v.target > 0 ? v.saved / v.target : 0,
    months: (v.target - v.saved) / v.monthly,
  };
}

/** The share saved as the whole percentage shown on cards. */
export function percentShown(pct: number): number {
  return Number.isFinite(pct) ? Math.round(pct * 100) : 0;
}

/** "3.8 months away", "1.5 years away" from 18 months on, or the prompt to set a pace. */
export function paceText(months: number | null | undefined): string {
  if (months == null || !Number.isFinite(months) || months <= 0) return 'Set a monthly pace';
  if (months < 18) return `${toFixedDecimal(months, 1)} months away`;
  return `${toFixedDecimal(months / 12, 1)} years away`;
}

/**
 * Days the spending month's wasteful total (US dollars) pushes the goal back:
 * that total over one day of the monthly pace in dollars; 0 without a pace.
 */
export function daysSlower(v: Pick<GoalView, 'monthlyUsd'>, wastefulUsd: number): number {
  const m = v.monthlyUsd;
  if (!(m > 0) || !Number.isFinite(wastefulUsd)) return 0;
  return Math.round(wastefulUsd / (m / 30));
}
