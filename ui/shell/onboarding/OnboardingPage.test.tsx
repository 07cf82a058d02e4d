import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, expect, it, vi } from 'vitest';
import { startPrices, type PriceServer } from '../../../testkit/prices/server.mjs';
import { provider, ready } from '../../data/cache';
import { initialAnswers } from './answers';
import { DRAFT_IDX_KEY, DRAFT_KEY, DRAFT_TS_KEY } from './draft';
import { SAVE_FAILED_ALERT } from './FlowSteps';
import { DRAFT_NOT_KEPT, OnboardingPage } from './OnboardingPage';
import { stepIndex } from './steps';

// the page keeps the price fresh; it asks a local fake, never the real providers
let prices: PriceServer;
beforeAll(async () => {
  prices = await startPrices({ prices: { USD: 50000 } });
  (globalThis as { __VANTREL_CONFIG__?: unknown }).__VANTREL_CONFIG__ = prices.config;
  await ready();
});
afterAll(() => prices.close());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function seedDraftAt(key: Parameters<typeof stepIndex>[0], storage: Storage = sessionStorage) {
  storage.setItem(
    DRAFT_KEY,
    JSON.stringify({
      ...initialAnswers(),
      name: 'Ada',
      goal: { type: 'btc', unit: 'btc', name: 'Stack', target: '0.5', monthly: '' },
    }),
  );
  storage.setItem(DRAFT_IDX_KEY, String(stepIndex(key)));
  storage.setItem(DRAFT_TS_KEY, String(Date.now()));
}
const draftIn = (storage: Storage) => [DRAFT_KEY, DRAFT_IDX_KEY, DRAFT_TS_KEY].map((k) => storage.getItem(k));

/** Fills local storage so that the next write of the Document is refused. */
function fillStorage(): () => void {
  let n = 0;
  for (let size = 1 << 20; size >= 1; size >>= 1) {
    try {
      for (;;) localStorage.setItem(`filler${n++}`, 'x'.repeat(size));
    } catch {
      /* this size no longer fits; try smaller ones */
    }
  }
  return () => {
    for (let j = 0; j < n; j++) localStorage.removeItem(`filler${j}`);
  };
}

it('keeps the user on the last step with an alert until the final save succeeds', async () => {
  seedDraftAt('done');
  const finished = vi.fn();
  const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
  const log = vi.spyOn(console, 'error').mockImplementation(() => {});
  render(<OnboardingPage onFinished={finished} />);
  expect(screen.getByRole('heading').textContent).toBe("You're in, Ada.");

  const free = fillStorage();
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: /Enter Vantrel/ }));
  });
  await vi.waitFor(() => expect(alert).toHaveBeenCalledWith(SAVE_FAILED_ALERT));
  expect(log.mock.calls.some((c) => c[0] === '[onboarding] persist failed:')).toBe(true);
  expect(finished).not.toHaveBeenCalled();
  expect(screen.getByRole('button', { name: /Enter Vantrel/ })).toBeEnabled();

  free();
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: /Enter Vantrel/ }));
  });
  await vi.waitFor(() => expect(finished).toHaveBeenCalledTimes(1));
  expect(alert).toHaveBeenCalledTimes(1);
  expect(draftIn(sessionStorage)).toEqual([null, null, null]);
  expect(await provider.settings.get()).toMatchObject({ displayName: 'Ada', onboardingCompleted: true });
  expect((await provider.goals.list()).map((g) => [g.name, g.target, g.isPrimary])).toEqual([['Stack', 0.5, true]]);
});

it('draws the top bar per step: no back on the wallet step, skip where allowed (a skipped goal is dropped), progress on questions', () => {
  seedDraftAt('goal');
  render(<OnboardingPage />);
  expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '10');
  expect(screen.getByRole('button', { name: 'Set this goal' })).toBeEnabled();
  fireEvent.click(screen.getByRole('button', { name: 'Skip' }));
  expect(screen.getByRole('heading').textContent).toBe('A little aboutyou');
  expect(sessionStorage.getItem(DRAFT_IDX_KEY)).toBe(String(stepIndex('demographics')));
  expect(JSON.parse(sessionStorage.getItem(DRAFT_KEY)!).goal).toEqual({});
  cleanup();

  seedDraftAt('wallet');
  render(<OnboardingPage />);
  expect(screen.getByRole('button', { name: 'Back' })).toBeDisabled();
  expect(screen.queryByRole('progressbar')).toBeNull();
  expect(screen.getByRole('button', { name: 'Skip' })).toBeEnabled();
});

// The answers are personal (name, age, balance): they never reach local
// storage, which is kept on disk in the clear, and a draft an earlier version
// left there is removed, unread, at start.
it('keeps the draft out of local storage and removes one left there', async () => {
  sessionStorage.clear();
  seedDraftAt('goal', localStorage);
  render(<OnboardingPage />);
  expect(draftIn(localStorage)).toEqual([null, null, null]);
  expect(screen.getByRole('button', { name: /Let's build it/ })).toBeInTheDocument();
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: /Let's build it/ }));
  });
  fireEvent.change(screen.getByLabelText('Your name'), { target: { value: 'Grace' } });
  fireEvent.keyDown(screen.getByLabelText('Your name'), { key: 'Enter' });
  expect(JSON.parse(sessionStorage.getItem(DRAFT_KEY)!).name).toBe('Grace');
  expect(sessionStorage.getItem(DRAFT_IDX_KEY)).toBe(String(stepIndex('name') + 1));
  expect(Object.keys(localStorage).filter((k) => k.startsWith(DRAFT_KEY))).toEqual([]);
});

it('says so when the draft cannot be kept, instead of only logging it', async () => {
  localStorage.clear();
  sessionStorage.clear();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  render(<OnboardingPage onFinished={() => {}} />);
  expect(screen.queryByText(DRAFT_NOT_KEPT)).toBeNull();
  const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new DOMException('full', 'QuotaExceededError');
  });
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: /Let's build it/ }));
  });
  expect(screen.getByText(DRAFT_NOT_KEPT)).toBeInTheDocument();
  setItem.mockRestore();
  await act(async () => {
    fireEvent.click(screen.getByRole('button', { name: 'Back' }));
  });
  await vi.waitFor(() => expect(screen.queryByText(DRAFT_NOT_KEPT)).toBeNull());
});
