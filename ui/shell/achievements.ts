// The four badges earned from the Document, with the first-earned times and
// acknowledgements kept in local storage (outside the Document and backups).
import type { Document } from '../data/schema';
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

/** Whether bitcoin buys fall in at least three consecutive calendar months. */
export function hasBuyStreak(doc: Pick<Document, 'transactions'>): boolean {
  // one pass into a set: this runs on every change of a list of tens of thousands
  const months = new Set<number>();
  for (const t of doc.transactions) {
    if (t.category !== 'bitcoin' || !(t.amountUsd > 0) || !t.date) continue;
    // the first two '-' separated parts are the year and the month
    const a = t.date.indexOf('-');
    if (a < 0) continue;
    const b = t.date.indexOf('-', a + 1);
    const n = 12 * Number(t.date.slice(0, a)) + Number(t.date.slice(a + 1, b < 0 ? undefined : b));
    if (Number.isFinite(n) && n > 0) months.add(n);
  }
  const sorted = [...months].sort((a, b) => a - b);
  let run = sorted.length > 0 ? 1 : 0;
  for (let i = 1; i < sorted.length; i++) {
    run = sorted[i] === sorted[i - 1] + 1 ? run + 1 : 1;
    if (run >= 3) return true;
  }
  return run >= 3;
}

export function earnedKeys(doc: Pick<Document, 'transactions' | 'wallet'>): Set<string> {
  const bal = Number(doc.wallet.balanceBtc) || 0;
  const earned = new Set<string>();
  if (bal > 0) earned.add('first_stack');
  if (doc.wallet.mode != null) earned.add('self_custody');
  if (hasBuyStreak(doc)) earned.add('streak_3');
  if (bal >= 1) earned.add('whole_coiner');
  return earned;
}

export function readAchievementState(storage: Storage | undefined): AchievementState {
  try {
    const v: unknown = JSON.parse(storage?.getItem(ACHIEVEMENTS_KEY) ?? 'null');
    if (!v || typeof v !== 'object') return { unlocked: {}, seen: [] };
    const o = v as { unlocked?: unknown; seen?: unknown };
    const unlocked = o.unlocked && typeof o.unlocked === 'object' && !Array.isArray(o.unlocked)
      ? Object.fromEntries(Object.entries(o.unlocked).filter(([, t]) => typeof t === 'string')) as Record<string, string>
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
  doc: Pick<Document, 'transactions' | 'wallet'>, nowIso: string, storage: Storage | undefined,
): AchievementsResult {
  const earned = earnedKeys(doc);
  const state = readAchievementState(storage);
  let changed = false;
  const unlocked: AchievementsResult['unlocked'] = {};
  for (const def of ACHIEVEMENT_DEFS) {
    if (!earned.has(def.key)) continue;
    if (!state.unlocked[def.key]) {
      state.unlocked[def.key] = nowIso;
      changed = true;
    }
    unlocked[def.key] = { unlocked_at: state.unlocked[def.key] };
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
