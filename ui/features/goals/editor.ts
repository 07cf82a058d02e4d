// The goal editor's form as plain data: filling it from a stored goal, what
// it may save, and the amounts it stores.
import type { Goal } from '../../data/schema';
import { fiatToUsd, usdToFiat } from '../../market/currency';
import { readAmount } from '../transactions/amount';

export type GoalUnit = 'btc' | 'usd';

export interface GoalForm {
  unit: GoalUnit;
  name: string;
  target: string;
  monthly: string;
  saved: string;
  isPrimary: boolean;
}

export type StoredGoal = Pick<Goal, 'id' | 'name' | 'unit' | 'isPrimary'> &
  Partial<Pick<Goal, 'target' | 'saved' | 'monthly'>>;

/** A number as plain decimal text, never in exponent form ("0.00000001", not "1e-8"). */
export function plainNumber(n: number): string {
  if (!Number.isFinite(n)) return '0';
  const s = String(n);
  if (!/e/i.test(s)) return s;
  return n.toFixed(12).replace(/\.?0+$/, '');
}

/** A stored amount as the field shows it: dollars in the display currency to two decimals, BTC as stored. */
function fieldText(v: unknown, unit: GoalUnit): string {
  if (v === undefined || v === null || v === '') return '';
  const n = Number(v);
  if (!Number.isFinite(n)) return '';
  return unit === 'btc' ? plainNumber(n) : plainNumber(Math.round(usdToFiat(n) * 100) / 100);
}

/** The form for a new goal (primary when it will be the first) or for a stored one. */
export function initialForm(goal: StoredGoal | null, firstGoal: boolean): GoalForm {
  if (!goal) return { unit: 'usd', name: '', target: '', monthly: '', saved: '', isPrimary: firstGoal };
  const unit: GoalUnit = goal.unit === 'btc' ? 'btc' : 'usd';
  return {
    unit,
    name: goal.name ?? '',
    target: fieldText(goal.target, unit),
    monthly: fieldText(goal.monthly, unit),
    saved: fieldText(goal.saved, unit),
    isPrimary: goal.isPrimary === true,
  };
}

export function canSave(form: GoalForm): boolean {
  return form.name.trim() !== '' && readAmount(form.target) > 0;
}

export interface GoalAmounts {
  target: number;
  monthly: number;
  saved: number;
}

/** The stored amounts: BTC as typed, a savings goal's in US dollars; an empty field counts as 0. */
export function amountsOf(form: GoalForm): GoalAmounts {
  const conv = form.unit === 'btc' ? (n: number) => n : (n: number) => fiatToUsd(n);
  return {
    target: conv(readAmount(form.target)),
    monthly: conv(readAmount(form.monthly)),
    saved: conv(readAmount(form.saved)),
  };
}

export interface GoalEditorOps {
  create(input: {
    name: string;
    unit: GoalUnit;
    target: number;
    monthly: number;
    saved: number;
    isPrimary: boolean;
  }): Promise<{ error: string | null }>;
  update(
    id: string,
    patch: { name: string; unit: GoalUnit; target: number; saved: number; monthly: number },
  ): Promise<{ error: string | null }>;
  setPrimary(id: string): Promise<{ error: string | null }>;
}

/**
 * Saves the form: creates a new goal, or updates the stored one and then makes
 * it primary when the switch was turned on. Gives the failure's text, or null.
 */
export async function saveGoalForm(
  form: GoalForm,
  goal: StoredGoal | null,
  ops: GoalEditorOps,
): Promise<string | null> {
  const name = form.name.trim();
  const { target, monthly, saved } = amountsOf(form);
  if (!goal) {
    return (await ops.create({ name, unit: form.unit, target, monthly, saved, isPrimary: form.isPrimary })).error;
  }
  const updated = await ops.update(goal.id, { name, unit: form.unit, target, saved, monthly });
  if (updated.error !== null) return updated.error;
  if (form.isPrimary && goal.isPrimary !== true) return (await ops.setPrimary(goal.id)).error;
  return null;
}
