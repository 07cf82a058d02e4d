import { describe, expect, it } from 'vitest';
import { emptyData, type Document } from '../data/schema';
import { ACHIEVEMENTS_KEY, computeAchievements, dismissAchievements, hasBuyStreak } from './achievements';

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const m = new Map(Object.entries(initial));
  return {
    get length() { return m.size; },
    clear: () => m.clear(),
    getItem: (k) => m.get(k) ?? null,
    key: (i) => [...m.keys()][i] ?? null,
    removeItem: (k) => { m.delete(k); },
    setItem: (k, v) => { m.set(k, String(v)); },
  };
}

const buy = (date: string, category = 'bitcoin', amountUsd = 100) => ({
  id: date, date, merchant: 'x', amountUsd, category, icon: 'bitcoin', note: null, source: 'manual',
  btcPriceUsd: 50_000, createdAt: '', updatedAt: '',
});

function withWallet(balanceBtc: number, mode: 'manual' | null = 'manual'): Document {
  const d = emptyData('2026-01-01T00:00:00.000Z');
  d.wallet = { ...d.wallet, mode, balanceBtc };
  return d;
}

describe('achievements', () => {
  it.each([
    [['2026-01-05', '2026-02-05', '2026-04-05'], false],
    [['2025-11-05', '2025-12-20', '2026-01-02'], true],
    [['2026-01-05', '2026-01-20', '2026-02-05'], false],
    [[], false],
  ])('buy months %j give a streak: %s', (dates, want) => {
    expect(hasBuyStreak({ transactions: dates.map((d) => buy(d)) })).toBe(want);
  });

  it('does not count income or zero amounts toward the streak', () => {
    const t = [buy('2026-01-05'), buy('2026-02-05', 'income'), buy('2026-03-05', 'bitcoin', 0), buy('2026-03-06')];
    expect(hasBuyStreak({ transactions: t })).toBe(false);
  });

  it('keeps first-earned times, locks again when the condition stops, and is newly earned only until seen', () => {
    const storage = memoryStorage();
    const half = computeAchievements(withWallet(0.5), '2026-03-01T00:00:00.000Z', storage);
    expect(Object.keys(half.unlocked)).toEqual(['first_stack', 'self_custody']);
    expect(half.newlyUnlocked.map((d) => d.key)).toEqual(['first_stack', 'self_custody']);

    const whole = computeAchievements(withWallet(1.2), '2026-04-01T00:00:00.000Z', storage);
    expect(whole.count).toBe(3);
    expect(whole.unlocked.first_stack.unlocked_at).toBe('2026-03-01T00:00:00.000Z');
    expect(whole.unlocked.whole_coiner.unlocked_at).toBe('2026-04-01T00:00:00.000Z');

    dismissAchievements(storage);
    const cleared = computeAchievements(withWallet(0, null), '2026-05-01T00:00:00.000Z', storage);
    expect(cleared.count).toBe(0);
    const again = computeAchievements(withWallet(2), '2026-06-01T00:00:00.000Z', storage);
    expect(again.unlocked.whole_coiner.unlocked_at).toBe('2026-04-01T00:00:00.000Z');
    expect(again.newlyUnlocked).toEqual([]);
  });

  it('treats unreadable stored state as empty', () => {
    const storage = memoryStorage({ [ACHIEVEMENTS_KEY]: '{not json' });
    const r = computeAchievements(withWallet(0.1), '2026-03-01T00:00:00.000Z', storage);
    expect(r.newlyUnlocked.map((d) => d.key)).toEqual(['first_stack', 'self_custody']);
    expect(JSON.parse(storage.getItem(ACHIEVEMENTS_KEY)!).unlocked.first_stack).toBe('2026-03-01T00:00:00.000Z');
  });
});
