// Change wrappers for goals: each awaits one provider operation and gives back
// the failure's text instead of failing.
import { provider } from '../../data/cache';
import { runChange, runCreate, type ChangeResult, type CreateResult } from '../../data/change';
import type { NewGoal } from '../../data/provider';
import type { Goal } from '../../data/schema';

export type GoalPatch = Partial<Pick<Goal, 'name' | 'unit' | 'target' | 'saved' | 'monthly'>>;

export function createGoal(input: NewGoal): Promise<CreateResult> {
  return runCreate(() => provider.goals.create(input));
}

export function updateGoal(id: string, patch: GoalPatch): Promise<ChangeResult> {
  return runChange(() => provider.goals.update(id, patch));
}

export function setPrimaryGoal(id: string): Promise<ChangeResult> {
  return runChange(() => provider.goals.setPrimary(id));
}

export function deleteGoal(id: string): Promise<ChangeResult> {
  return runChange(() => provider.goals.remove(id));
}
