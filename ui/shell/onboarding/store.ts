// The questionnaire's save, wired to the page's provider and the money layer.
import { provider, ready } from '../../data/cache';
import type { StorageProvider } from '../../data/provider';
import { fiatToUsd, isCurrencyCode } from '../../market/currency';
import { getBtcPrice } from '../../market/spot';
import type { Answers } from './answers';
import { failureText } from '../../data/change';
import { createSaver, persistAnswers, type Money, type SaveResult, type SaveStore } from './persist';

export const money: Money = { fiatToUsd, btcPrice: getBtcPrice, isCurrencyCode };

export function saveStoreFor(p: StorageProvider): SaveStore {
  return {
    patchSettings: (patch) => p.settings.patch({ ...patch }),
    listGoals: () => p.goals.list(),
    updateGoal: (id, patch) => p.goals.update(id, { ...patch }),
    createGoal: (fields) => p.goals.create(fields),
  };
}

/**
 * A saver for one page load; waits for the stored Document before writing over
 * it. A save reports success once the answers are on disk; when it fails they
 * are put back as they were.
 */
export function createPageSaver() {
  return createSaver(async (answers: Answers, complete: boolean): Promise<SaveResult> => {
    await ready();
    try {
      return await provider.confirmed(async () => {
        const r = await persistAnswers(answers, saveStoreFor(provider), money, complete);
        if (!r.ok) throw new Error(r.error ?? '');
        return r;
      });
    } catch (e) {
      return { ok: false, error: failureText(e) };
    }
  });
}
