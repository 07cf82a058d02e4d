// The four badges earned from the Document, with the first-earned times and
// acknowledgements kept in local storage (outside the Document and backups).
import type { AchievementDef, AchievementsResult } from '../features/context';

export const ACHIEVEMENTS_KEY = 'vantrel_achievements';

export const ACHIEVEMENT_DEFS: readonly AchievementDef[] = [
  { key: 'first_stack', title: 'First stack', description: 'Logged your first Bitcoin', icon: '🌱', sort: 10 },
  { key: 'self_custody', title: 'Self-custody', description: 'Connected a self-custody wallet', icon: '🔑', sort: 20 },
  { key: 'streak_3', title: '3-month streak', description: 'Accumulated 3 months running', icon: '🔥', sort: 30 },
  { key: 'whole_coiner', title: 'Whole-coiner', description: 'Held one whole Bitcoin', icon: '🪙', sort: 40 },
];

export interface AchievementState {
  unlocked: Record<string, string>;
  seen: string[];
}

/** What the four conditions are evaluated on. */
export interface AchievementInput {
  balanceBtc: number;
  walletMode: string | null;
  /** 12 × year + month of every bitcoin buy (duplicates allowed). */
  buyMonths: Iterable<number>;
}

/**
 * The month number (12 × year + month) of a bitcoin buy, or 0 when the record
 * is not one or its date does not give a number. The caller's pass over the
 * transactions feeds it each record; nothing here walks the list again.
 */
export function buyMonth(category: unknown, amountUsd: unknown, date: unknown): number {
  if (category !== 'bitcoin' || !((amountUsd as number) > 0) || typeof date !== 'string' || !date) return 0;
  // YYYY-MM… read digit by digit: this runs for every buy on every change
  if (date.length >= 7 && date.charCodeAt(4) === 45 && (date.length === 7 || date.charCodeAt(7) === 45)) {
    let y = 0;
    let m = 0;
    let ok = true;
    for (let i = 0; i < 4; i++) {
      const d = date.charCodeAt(i) - 48;
      if (d < 0 || d > 9) ok = false;
      y = y * 10 + d;
    }
    for (let i = 5; i < 7; i++) {
      const d = date.charCodeAt(i) - 48;
      if (d < 0 || d > 9) ok = false;
      m = m * 10 + d;
    }
    if (ok) return 12 * y + m > 0 ? 12 * y + m : 0;
  }
  // any other text: the first two '-' separated parts are the year and the month
  const a = date.indexOf('-');
  if (a < 0) return 0;
  const b = date.indexOf('-', a + 1);
  const n = 12 * Number(date.slice(0, a)) + Number(date.slice(a + 1, b < 0 ? undefined : b));
  return Number.isFinite(n) && n > 0 ? n : 0;
}

/** Whether the month numbers hold at least three consecutive months. */
export function hasStreak(months: Iterable<number>): boolean {
  const sorted = [...new Set(months)].filter((n) => Number.isFinite(n) && n > 0).sort((x, y) => x - y);
  let run = 0;
  let previous = NaN;
  for (const n of sorted) {
    run = n === previous + 1 ? run + 1 : 1;
    previous = n;
    if (run >= 3) return true;
  }
  return false;
}

export function earnedKeys(input: AchievementInput): Set<string> {
  const bal = Number(input.balanceBtc) || 0;
  const earned = new Set<string>();
  if (bal > 0) earned.add('first_stack');
  if (input.walletMode != null) earned.add('self_custody');
  if (hasStreak(input.buyMonths)) earned.add('streak_3');
  if (bal >= 1) earned.add('whole_coiner');
  return earned;
}

export function readAchievementState(storage: Storage | undefined): AchievementState {
  try {
    const v: unknown = JSON.parse(storage?.getItem(ACHIEVEMENTS_KEY) ?? 'null');
    if (!v || typeof v !== 'object') return { unlocked: {}, seen: [] };
    const o = v as { unlocked?: unknown; seen?: unknown };
    const unlocked =
      o.unlocked && typeof o.unlocked === 'object' && !Array.isArray(o.unlocked)
        ? (Object.fromEntries(Object.entries(o.unlocked).filter(([, t]) => typeof t === 'string' && t)) as Record<
            string,
            string
          >)
        : {};
    const seen = Array.isArray(o.seen) ? o.seen.filter((k): k is string => typeof k === 'string') : [];
    return { unlocked, seen };
  } catch {
    return { unlocked: {}, seen: [] };
  }
}

function writeState(storage: Storage | undefined, state: AchievementState): void {
  try {
    storage?.setItem(ACHIEVEMENTS_KEY, JSON.stringify(state));
  } catch {
    // a full or refused store only loses the first-earned times
  }
}

/** Evaluates the badges now, recording first-earned times that are new. */
export function computeAchievements(
  input: AchievementInput,
  nowIso: string,
  storage: Storage | undefined,
): AchievementsResult {
  const earned = earnedKeys(input);
  const state = readAchievementState(storage);
  let changed = false;
  const unlocked: AchievementsResult['unlocked'] = {};
  for (const def of ACHIEVEMENT_DEFS) {
    if (!earned.has(def.key)) continue;
    let at = state.unlocked[def.key];
    if (!at) {
      at = state.unlocked[def.key] = nowIso;
      changed = true;
    }
    unlocked[def.key] = { unlocked_at: at };
  }
  if (changed) writeState(storage, state);
  const newlyUnlocked = ACHIEVEMENT_DEFS.filter((d) => earned.has(d.key) && !state.seen.includes(d.key));
  return { defs: [...ACHIEVEMENT_DEFS], unlocked, count: earned.size, newlyUnlocked };
}

/** Marks every achievement earned so far as acknowledged. */
export function dismissAchievements(storage: Storage | undefined): void {
  const state = readAchievementState(storage);
  writeState(storage, { ...state, seen: Object.keys(state.unlocked) });
}

/** The "Whole-coiner" tile's progress: the balance as a whole percentage of 1 BTC, at most 100. */
export function wholeCoinerPct(balanceBtc: number): number {
  return Math.min(100, Math.round((Number(balanceBtc) || 0) * 100));
}
