// The questionnaire's save, wired to the page's provider and the money layer.
import { provider, ready } from '../../data/cache';
import type { StorageProvider } from '../../data/provider';
import { fiatToUsd, isCurrencyCode } from '../../market/currency';
import { getBtcPrice } from '../../market/spot';
import type { Answers } from './answers';
import { createSaver, persistAnswers, type Money, type SaveStore } from './persist';

export const money: Money = { fiatToUsd, btcPrice: getBtcPrice, isCurrencyCode };

export function saveStoreFor(p: StorageProvider): SaveStore {
  return {
    patchSettings: (patch) => p.settings.patch({ ...patch }),
    listGoals: () => p.goals.list(),
    updateGoal: (id, patch) => p.goals.update(id, { ...patch }),
    createGoal: (fields) => p.goals.create(fields),
  };
}

/** A saver for one page load; waits for the stored Document before writing over it. */
export function createPageSaver() {
  return createSaver(async (answers: Answers, complete: boolean) => {
    await ready();
    return persistAnswers(answers, saveStoreFor(provider), money, complete);
  });
}
