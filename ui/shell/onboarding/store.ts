// The questionnaire's save, wired to the page's provider and the money layer.
import { provider, ready } from '../../data/cache';
import { fiatToUsd, isCurrencyCode } from '../../market/currency';
import { getBtcPrice } from '../../market/spot';
import type { Answers } from './answers';
import { createSaver, persistAnswers, type Money, type SaveStore } from './persist';

export const money: Money = { fiatToUsd, btcPrice: getBtcPrice, isCurrencyCode };

export const providerStore: SaveStore = {
  patchSettings: (patch) => provider.settings.patch({ ...patch }),
  listGoals: () => provider.goals.list(),
  updateGoal: (id, patch) => provider.goals.update(id, { ...patch }),
  createGoal: (fields) => provider.goals.create(fields),
};

/** A saver for one page load; waits for the stored Document before writing over it. */
export function createPageSaver() {
  return createSaver(async (answers: Answers, complete: boolean) => {
    await ready();
    return persistAnswers(answers, providerStore, money, complete);
  });
}
