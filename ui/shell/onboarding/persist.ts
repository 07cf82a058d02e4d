// Saving the answers: the stored form of the answers, the settings they set,
// the primary goal they make, and the one-at-a-time saver.
import { errorText, failureText } from '../../data/change';
import { amountOf, type Answers } from './answers';

export interface Money {
  /** Active currency to US dollars. */
  fiatToUsd(amount: number): number;
  /** Spot price, US dollars per BTC. */
  btcPrice(): number;
  isCurrencyCode(code: unknown): boolean;
}

export interface StoredGoalAnswer {
  type?: string;
  unit?: 'btc' | 'usd';
  name?: string;
  target?: number | string;
  monthly?: number | string;
}

export type StoredAnswers = Omit<Answers, 'goal' | 'notifs'> & {
  goal: StoredGoalAnswer;
  notifs: Omit<Answers['notifs'], 'wastefulThreshold'> & { wastefulThreshold: number };
};

/** The answers as stored: typed amounts (active currency) become dollars or BTC. */
export function convertAnswers(a: Answers, money: Money): StoredAnswers {
  const goal: StoredGoalAnswer = { ...a.goal };
  if (goal.target !== undefined && goal.target !== '') {
    const monthlyUsd = money.fiatToUsd(amountOf(goal.monthly));
    if (goal.unit === 'btc') {
      goal.target = amountOf(goal.target);
      goal.monthly = monthlyUsd / money.btcPrice();
    } else {
      goal.target = money.fiatToUsd(amountOf(goal.target));
      goal.monthly = monthlyUsd;
    }
  }
  const threshold = a.notifs.wastefulThreshold === '' ? 100 : amountOf(a.notifs.wastefulThreshold);
  return {
    ...a,
    currency: money.isCurrencyCode(a.currency) ? a.currency : '',
    goal,
    notifs: { ...a.notifs, wastefulThreshold: money.fiatToUsd(threshold) },
  };
}

export interface SettingsPatch {
  displayName: string;
  wastefulName: string;
  onboardingCompleted?: true;
  onboardingAnswers: StoredAnswers;
  defaultUnit?: 'usd' | 'btc';
  denomination?: 'btc' | 'sats';
  preferredCurrency?: string;
}

/**
 * `complete` marks the questionnaire finished. The save at the building step
 * leaves it out, so someone who leaves before the last step starts at the
 * welcome page again (and resumes the draft) instead of landing half set up.
 */
export function settingsPatch(
  stored: StoredAnswers,
  money: Pick<Money, 'isCurrencyCode'>,
  complete = true,
): SettingsPatch {
  const patch: SettingsPatch = {
    displayName: stored.name.trim(),
    wastefulName: stored.wastefulName.trim() || 'Wasteful',
    ...(complete ? { onboardingCompleted: true as const } : {}),
    onboardingAnswers: stored,
  };
  if (stored.denom) {
    patch.defaultUnit = stored.denom === 'usd' ? 'usd' : 'btc';
    patch.denomination = stored.denom === 'btc' ? 'btc' : 'sats';
  }
  if (stored.btcDenom === 'btc' || stored.btcDenom === 'sats') patch.denomination = stored.btcDenom;
  if (money.isCurrencyCode(stored.currency)) patch.preferredCurrency = stored.currency;
  return patch;
}

export interface GoalFields {
  name: string;
  unit: 'btc' | 'usd';
  type: string;
  target: number;
  monthly: number;
}

/** The primary goal the answers describe, or null when there is none to make. */
export function goalFromAnswers(stored: StoredAnswers): GoalFields | null {
  const g = stored.goal;
  const name = (g.name ?? '').trim();
  const target = typeof g.target === 'number' ? g.target : NaN;
  if (!name || !Number.isFinite(target) || target <= 0) return null;
  const monthly = typeof g.monthly === 'number' && Number.isFinite(g.monthly) ? g.monthly : 0;
  return { name, unit: g.unit === 'btc' ? 'btc' : 'usd', type: g.type || 'custom', target, monthly };
}

/** The provider operations a save uses. */
export interface SaveStore {
  patchSettings(patch: SettingsPatch): Promise<unknown>;
  listGoals(): Promise<Array<{ id: string; isPrimary?: boolean }>>;
  updateGoal(id: string, patch: GoalFields): Promise<unknown>;
  createGoal(fields: GoalFields & { isPrimary: true }): Promise<unknown>;
}

export interface SaveResult {
  ok: boolean;
  error: string | null;
}

/** One save of the answers: settings first, then the primary goal. */
export async function persistAnswers(
  answers: Answers,
  store: SaveStore,
  money: Money,
  complete = true,
): Promise<SaveResult> {
  const stored = convertAnswers(answers, money);
  try {
    await store.patchSettings(settingsPatch(stored, money, complete));
    const goal = goalFromAnswers(stored);
    if (goal) {
      const primary = (await store.listGoals()).find((g) => g.isPrimary);
      if (primary) await store.updateGoal(primary.id, goal);
      else await store.createGoal({ ...goal, isPrimary: true });
    }
    return { ok: true, error: null };
  } catch (e) {
    return { ok: false, error: failureText(e) };
  }
}

/**
 * Saves run one at a time; a save asked for while one runs reports failure.
 * After a success, unforced saves report success without writing again.
 */
export function createSaver(run: (answers: Answers, complete: boolean) => Promise<SaveResult>) {
  let running = false;
  let saved = false;
  let attempted = false;
  return {
    /** Whether any save has completed on this page, successfully or not. */
    get attempted() {
      return attempted;
    },
    /** A forced save is the last one: it always writes and marks the questionnaire complete. */
    async save(answers: Answers, force = false): Promise<SaveResult> {
      if (running) return { ok: false, error: 'A save is already running.' };
      if (saved && !force) return { ok: true, error: null };
      running = true;
      try {
        const result = await run(answers, force);
        if (result.ok) saved = true;
        else console.error('[onboarding] persist failed:', result.error);
        return result;
      } catch (e) {
        console.error('[onboarding] persist threw:', e);
        return { ok: false, error: errorText(e) };
      } finally {
        running = false;
        attempted = true;
      }
    },
  };
}
