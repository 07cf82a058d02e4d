import { describe, expect, it } from 'vitest';
import { emptyData, type Document, type Transaction } from '../data/schema';
import { ACHIEVEMENTS_KEY, dismissAchievements, wholeCoinerPct } from './achievements';
import { buildSummary } from './summary';

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const m = new Map(Object.entries(initial));
  return {
    get length() {
      return m.size;
    },
    clear: () => m.clear(),
    getItem: (k) => m.get(k) ?? null,
    key: (i) => [...m.keys()][i] ?? null,
    removeItem: (k) => {
      m.delete(k);
    },
    setItem: (k, v) => {
      m.set(k, String(v));
    },
  };
}

const buy = (date: string, category = 'bitcoin', amountUsd = 100): Transaction => ({
  id: `${date}-${category}-${amountUsd}`,
  date,
  merchant: 'x',
  amountUsd,
  category,
  icon: 'bitcoin',
  note: null,
  source: 'manual',
  btcPriceUsd: 50_000,
  createdAt: '',
  updatedAt: '',
});

function docWith(
  balanceBtc: number,
  mode: 'manual' | 'xpub' | null = 'manual',
  transactions: Transaction[] = [],
): Document {
  const d = emptyData('2026-01-01T00:00:00.000Z');
  d.wallet = { ...d.wallet, mode, balanceBtc };
  d.transactions = transactions;
  return d;
}

const AT = new Date('2026-06-15T12:00:00Z');

/** The achievements exactly as the frame computes them: inside the summary. */
function achievements(doc: Document, nowIso: string, storage: Storage | undefined) {
  return buildSummary(doc, false, 60_000, AT, nowIso, storage).achievements;
}

const keys = (defs: { key: string }[]) => defs.map((d) => d.key);

describe('achievements', () => {
  it.each([
    ['November, December and January of the next year', ['2025-11-05', '2025-12-20', '2026-01-02'], true],
    ['January, February and April', ['2026-01-05', '2026-02-05', '2026-04-05'], false],
    ['two buys in one month count once', ['2026-01-05', '2026-01-20', '2026-02-05'], false],
    ['unsorted and repeated months', ['2026-03-01', '2026-01-09', '2026-03-30', '2026-02-14'], true],
    ['dates written in other shapes', ['2026-1-05', '2026-02', '2026-03-09T10:00'], true],
    ['dates that give no month', ['2026', 'soon', '-01-05', '2026-02-01'], false],
    ['no buys', [], false],
  ])('streak: %s', (_, dates, want) => {
    const r = achievements(
      docWith(
        0,
        null,
        dates.map((d) => buy(d)),
      ),
      '2026-06-15T12:00:00.000Z',
      memoryStorage(),
    );
    expect('streak_3' in r.unlocked).toBe(want);
  });

  it('counts only bitcoin buys above 0 with a date toward the streak, not the icon', () => {
    // the February entry is an income drawn with the bitcoin icon; March's buy is of 0 dollars
    const t = [
      buy('2026-01-05'),
      buy('2026-02-05', 'income'),
      buy('2026-03-05', 'bitcoin', 0),
      buy('2026-03-06', 'necessary'),
    ];
    const r = achievements(docWith(0, null, t), '2026-06-15T12:00:00.000Z', memoryStorage());
    expect(r.count).toBe(0);
  });

  it('earns two at 0.5 BTC, announces whole-coiner at 1.2 until dismissed, and keeps first-earned times through a cleared wallet', () => {
    const storage = memoryStorage();
    const half = achievements(docWith(0.5), '2026-03-01T00:00:00.000Z', storage);
    expect(Object.keys(half.unlocked)).toEqual(['first_stack', 'self_custody']);
    expect(keys(half.newlyUnlocked)).toEqual(['first_stack', 'self_custody']);
    expect(wholeCoinerPct(0.5)).toBe(50);
    expect(keys(half.defs)).toEqual(['first_stack', 'self_custody', 'streak_3', 'whole_coiner']);

    dismissAchievements(storage);
    const whole = achievements(docWith(1.2), '2026-04-01T00:00:00.000Z', storage);
    expect(whole.count).toBe(3);
    expect(whole.unlocked.first_stack!.unlocked_at).toBe('2026-03-01T00:00:00.000Z');
    expect(whole.unlocked.whole_coiner!.unlocked_at).toBe('2026-04-01T00:00:00.000Z');
    // announced on every recomputation until the dismiss
    expect(keys(achievements(docWith(1.2), '2026-04-02T00:00:00.000Z', storage).newlyUnlocked)).toEqual([
      'whole_coiner',
    ]);
    dismissAchievements(storage);
    expect(achievements(docWith(1.2), '2026-04-03T00:00:00.000Z', storage).newlyUnlocked).toEqual([]);

    const cleared = achievements(docWith(0, null), '2026-05-01T00:00:00.000Z', storage);
    expect(cleared.count).toBe(0);
    expect(cleared.unlocked).toEqual({});
    const again = achievements(docWith(2, 'xpub'), '2026-06-01T00:00:00.000Z', storage);
    expect(again.unlocked).toEqual({
      first_stack: { unlocked_at: '2026-03-01T00:00:00.000Z' },
      self_custody: { unlocked_at: '2026-03-01T00:00:00.000Z' },
      whole_coiner: { unlocked_at: '2026-04-01T00:00:00.000Z' },
    });
    expect(again.newlyUnlocked).toEqual([]);
    expect(wholeCoinerPct(2)).toBe(100);
  });

  it.each([
    ['text that is not JSON', () => memoryStorage({ [ACHIEVEMENTS_KEY]: '{not json' })],
    [
      'members of the wrong shape',
      () => memoryStorage({ [ACHIEVEMENTS_KEY]: '{"unlocked":[1],"seen":"first_stack"}' }),
    ],
  ])('treats stored state with %s as empty and writes a sound one', (_, make) => {
    const storage = make();
    const r = achievements(docWith(0.1), '2026-03-01T00:00:00.000Z', storage);
    expect(keys(r.newlyUnlocked)).toEqual(['first_stack', 'self_custody']);
    expect(JSON.parse(storage.getItem(ACHIEVEMENTS_KEY)!)).toEqual({
      unlocked: { first_stack: '2026-03-01T00:00:00.000Z', self_custody: '2026-03-01T00:00:00.000Z' },
      seen: [],
    });
  });

  it('still gives the result when local storage refuses reads and writes, or is missing', () => {
    const failing = memoryStorage();
    failing.getItem = () => {
      throw new Error('denied');
    };
    failing.setItem = () => {
      throw new Error('quota');
    };
    for (const storage of [failing, undefined]) {
      const r = achievements(docWith(1), '2026-03-01T00:00:00.000Z', storage);
      expect(r.count).toBe(3);
      expect(r.unlocked.whole_coiner!.unlocked_at).toBe('2026-03-01T00:00:00.000Z');
      expect(r.newlyUnlocked).toHaveLength(3);
    }
    expect(() => dismissAchievements(failing)).not.toThrow();
  });
});
