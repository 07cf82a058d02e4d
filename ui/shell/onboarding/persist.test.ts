import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fiatToUsd, isCurrencyCode, setActiveCurrency } from '../../market/currency';
import { getBtcPrice, resetBtcPrice, setBtcPrice } from '../../market/spot';
import { initialAnswers, type Answers } from './answers';
import { convertAnswers, createSaver, persistAnswers, settingsPatch, type Money } from './persist';
import { saveStoreFor } from './store';
import { createLocalStorageProvider } from '../../data/providers';

const money: Money = { fiatToUsd, btcPrice: getBtcPrice, isCurrencyCode };

/** A provider of its own over a fresh local storage, with the save's view of it. */
async function goalStore() {
  localStorage.clear();
  const p = createLocalStorageProvider(localStorage);
  await p.init();
  const store = saveStoreFor(p);
  return {
    store,
    goals: () => p.goals.list(),
    settings: () => p.settings.get() as Promise<Record<string, unknown>>,
  };
}

const answers = (over: Partial<Answers>): Answers => ({ ...initialAnswers(), ...over });

describe('answers as stored', () => {
  beforeEach(() => {
    // 2 EUR per dollar; 1 BTC = 50,000 dollars
    setBtcPrice({ usd: 50000, prices: { USD: 50000, EUR: 100000 } });
    setActiveCurrency('EUR');
  });
  afterEach(() => {
    resetBtcPrice();
    setActiveCurrency('USD');
  });

  it('converts typed amounts from the display currency at 2 units per dollar', () => {
    const moneyGoal = convertAnswers(
      answers({
        currency: 'EUR',
        goal: { type: 'home', unit: 'usd', name: 'Home', target: '1000', monthly: '' },
        notifs: { ...initialAnswers().notifs, wastefulThreshold: '150' },
      }),
      money,
    );
    expect(moneyGoal.goal).toMatchObject({ target: 500, monthly: 0 });
    expect(moneyGoal.notifs.wastefulThreshold).toBe(75);

    const btcGoal = convertAnswers(
      answers({ goal: { type: 'btc', unit: 'btc', name: 'Stack', target: '0.5', monthly: '200' } }),
      money,
    );
    expect(btcGoal.goal.target).toBe(0.5);
    expect(btcGoal.goal.monthly).toBeCloseTo(100 / 50000, 12);
  });

  it('keeps only a valid currency code and maps the unit answers onto the settings', () => {
    const stored = convertAnswers(answers({ currency: 'SEK', name: '  Ada ', denom: 'usd', btcDenom: 'btc' }), money);
    expect(stored.currency).toBe('');
    expect(settingsPatch(stored, money)).toMatchObject({
      displayName: 'Ada',
      wastefulName: 'Wasteful',
      onboardingCompleted: true,
      defaultUnit: 'usd',
      denomination: 'btc',
    });
    expect(settingsPatch(stored, money)).not.toHaveProperty('preferredCurrency');
    const sats = settingsPatch(
      convertAnswers(answers({ denom: 'btc', currency: 'EUR', wastefulName: ' Vinyl ' }), money),
      money,
    );
    expect(sats).toMatchObject({
      defaultUnit: 'btc',
      denomination: 'btc',
      preferredCurrency: 'EUR',
      wastefulName: 'Vinyl',
    });
  });
});

describe('saving', () => {
  it('updates the goal made by the first save instead of adding another', async () => {
    const { store, goals, settings } = await goalStore();
    const a = answers({ goal: { type: 'vacation', unit: 'usd', name: 'Vacation', target: '5000', monthly: '100' } });
    expect(await persistAnswers(a, store, money)).toEqual({ ok: true, error: null });
    await persistAnswers({ ...a, goal: { ...a.goal, name: 'Japan', target: '6000' } }, store, money);
    const list = await goals();
    expect(list).toHaveLength(1);
    expect(list[0]).toMatchObject({
      name: 'Japan',
      target: 6000,
      monthly: 100,
      unit: 'usd',
      type: 'vacation',
      isPrimary: true,
    });
    expect((await settings()).onboardingCompleted).toBe(true);
  });

  it('does not create a goal whose name was erased, and saves everything else', async () => {
    const { store, goals, settings } = await goalStore();
    const r = await persistAnswers(
      answers({ name: 'Ada', goal: { type: 'custom', unit: 'usd', name: '  ', target: '1000' } }),
      store,
      money,
    );
    expect(r.ok).toBe(true);
    expect(await goals()).toEqual([]);
    expect(await settings()).toMatchObject({ displayName: 'Ada', onboardingCompleted: true });
  });

  it('leaves the questionnaire unfinished on the save before the last step', async () => {
    const { store, settings } = await goalStore();
    await persistAnswers(answers({ name: 'Ada' }), store, money, false);
    expect(await settings()).toMatchObject({ displayName: 'Ada', onboardingCompleted: false });
  });

  it('reports a failing store with its message', async () => {
    const { store } = await goalStore();
    const failing = {
      ...store,
      patchSettings: async () => {
        throw new Error('disk full');
      },
    };
    expect(await persistAnswers(initialAnswers(), failing, money)).toEqual({ ok: false, error: 'disk full' });
  });
});

describe('saver', () => {
  it('runs one save at a time, skips unforced saves after a success and always runs forced ones', async () => {
    let release: () => void = () => {};
    const run = vi.fn(
      () =>
        new Promise<{ ok: boolean; error: null }>((res) => {
          release = () => res({ ok: true, error: null });
        }),
    );
    const saver = createSaver(run);
    const first = saver.save(initialAnswers());
    expect((await saver.save(initialAnswers(), true)).ok).toBe(false);
    release();
    expect((await first).ok).toBe(true);
    expect(saver.attempted).toBe(true);
    expect((await saver.save(initialAnswers())).ok).toBe(true);
    expect(run).toHaveBeenCalledTimes(1);
    const forced = saver.save(initialAnswers(), true);
    release();
    await forced;
    expect(run).toHaveBeenCalledTimes(2);
  });

  it('logs failures and keeps trying until a save succeeds', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const run = vi
      .fn()
      .mockResolvedValueOnce({ ok: false, error: 'no disk' })
      .mockRejectedValueOnce(new Error('boom'))
      .mockResolvedValueOnce({ ok: true, error: null });
    const saver = createSaver(run);
    expect(await saver.save(initialAnswers())).toEqual({ ok: false, error: 'no disk' });
    expect(log).toHaveBeenLastCalledWith('[onboarding] persist failed:', 'no disk');
    expect((await saver.save(initialAnswers())).error).toBe('boom');
    expect(log.mock.calls[1]![0]).toBe('[onboarding] persist threw:');
    expect((await saver.save(initialAnswers())).ok).toBe(true);
    log.mockRestore();
  });
});
