// The answers object, its initial values and the rules each question applies.
import type { Denom } from './options';
import type { StepKey } from './steps';

export interface GoalAnswer {
  type?: string;
  unit?: 'btc' | 'usd';
  name?: string;
  target?: string | number;
  monthly?: string | number;
}

export interface NotifAnswers {
  weekly: boolean;
  wasteful: boolean;
  milestone: boolean;
  balance: boolean;
  wastefulThreshold: string | number;
}

export interface Answers {
  name: string;
  motivations: string[];
  journey: string;
  conviction: string[];
  convictionOther: string;
  stacking: string;
  storage: string;
  currency: string;
  denom: Denom | '';
  weakSpot: string;
  wastefulName: string;
  goal: GoalAnswer;
  gender: 'male' | 'female' | 'na' | '';
  age: number | string;
  notifs: NotifAnswers;
  discovery: string;
  discoveryOther: string;
  walletConnected: boolean;
  walletBtc: number;
  walletManual: boolean;
  btcDenom: 'sats' | 'btc' | '';
}

export function initialAnswers(): Answers {
  return {
    name: '',
    motivations: [],
    journey: '',
    conviction: [],
    convictionOther: '',
    stacking: '',
    storage: '',
    currency: '',
    denom: '',
    weakSpot: '',
    wastefulName: '',
    goal: {},
    gender: '',
    age: 25,
    notifs: { weekly: true, wasteful: true, milestone: true, balance: true, wastefulThreshold: '100' },
    discovery: '',
    discoveryOther: '',
    walletConnected: false,
    walletBtc: 0,
    walletManual: false,
    btcDenom: '',
  };
}

export const NAME_MAX = 24;
const NAME_RULE = /^[A-Za-z][A-Za-z'\-\s]*$/;

export function isValidName(raw: string): boolean {
  return NAME_RULE.test(raw.trim());
}

/** The name step's only message: shown once something is typed that fails the rule. */
export function nameError(raw: string): string | null {
  return raw !== '' && !isValidName(raw) ? 'Letters, spaces, hyphens, apostrophes only.' : null;
}

/** "all" stands for every option: choosing it selects all, choosing it again clears all. */
export function toggleMotivation(chosen: readonly string[], id: string, allIds: readonly string[]): string[] {
  if (id === 'all') return chosen.includes('all') ? [] : [...allIds];
  if (chosen.includes(id)) return chosen.filter((c) => c !== id && c !== 'all');
  return [...chosen.filter((c) => c !== 'all'), id];
}

export function toggleMany(chosen: readonly string[], id: string): string[] {
  return chosen.includes(id) ? chosen.filter((c) => c !== id) : [...chosen, id];
}

/** A round alert threshold for 100 dollars' worth of the chosen currency. */
export function thresholdDefault(hundredUsdInFiat: number): string {
  const t = hundredUsdInFiat;
  const step = t >= 1000 ? 500 : t >= 100 ? 50 : 1;
  return String(Math.round(t / step) * step);
}

/** An amount field read as a number; empty or unreadable counts as 0. */
export function amountOf(text: string | number | undefined): number {
  const n = typeof text === 'number' ? text : parseFloat(text ?? '');
  return Number.isFinite(n) ? n : 0;
}

export const AGE_MIN = 13;
export const AGE_MAX = 99;

/** Leaving the age field: empty becomes the minimum, anything else is rounded into range. */
export function settleAge(value: number | string): number {
  if (value === '' || value === undefined || value === null) return AGE_MIN;
  const n = Math.round(Number(value));
  if (!Number.isFinite(n)) return AGE_MIN;
  return Math.min(AGE_MAX, Math.max(AGE_MIN, n));
}

export function goalChosen(goal: GoalAnswer): boolean {
  return Boolean(goal.type);
}

/** Whether "Continue" is enabled on a question step. */
export function isStepValid(key: StepKey, a: Answers): boolean {
  switch (key) {
    case 'name':
      return isValidName(a.name);
    case 'motivations':
      return a.motivations.length > 0;
    case 'conviction':
      return a.conviction.length > 0;
    case 'journey':
      return a.journey !== '';
    case 'stacking':
      return a.stacking !== '';
    case 'storage':
      return a.storage !== '';
    case 'currency':
      return a.currency !== '';
    case 'denom':
      return a.denom !== '';
    case 'weak':
      return a.weakSpot !== '' && (a.weakSpot !== 'custom' || a.wastefulName.trim() !== '');
    case 'goal':
      return goalChosen(a.goal) && amountOf(a.goal.target) > 0;
    case 'discovery':
      return a.discovery !== '';
    case 'btcdenom':
      return a.btcDenom !== '';
    default:
      return true;
  }
}
