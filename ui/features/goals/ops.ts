// Change wrappers for goals: each is a confirmed change (answered once it is
// stored, put back on failure) and gives back the failure's text instead of
// failing.
import { confirmedChange, confirmedCreate, provider } from '../../data/cache';
import type { ChangeResult, CreateResult } from '../../data/change';
import type { NewGoal } from '../../data/provider';
import type { Goal } from '../../data/schema';

export type GoalPatch = Partial<Pick<Goal, 'name' | 'unit' | 'target' | 'saved' | 'monthly'>>;

export function createGoal(input: NewGoal): Promise<CreateResult> {
  return confirmedCreate(() => provider.goals.create(input));
}

export function updateGoal(id: string, patch: GoalPatch): Promise<ChangeResult> {
  return confirmedChange(() => provider.goals.update(id, patch));
}

export function setPrimaryGoal(id: string): Promise<ChangeResult> {
  return confirmedChange(() => provider.goals.setPrimary(id));
}

export function deleteGoal(id: string): Promise<ChangeResult> {
  return confirmedChange(() => provider.goals.remove(id));
}
