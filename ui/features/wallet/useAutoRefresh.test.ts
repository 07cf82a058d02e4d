import { afterEach, beforeAll, beforeEach, expect, it, vi } from 'vitest';
import { provider, ready } from '../../data/cache';
import { setNow } from '../../data/clock';
import { AUTO_REFRESH_MS } from '../../wallet/refresh';
import { refreshWalletIfDue, resetAutoRefresh } from './useAutoRefresh';

let t = Date.parse('2026-03-01T12:00:00.000Z');
beforeAll(() => ready());
beforeEach(async () => {
  t = Date.parse('2026-03-01T12:00:00.000Z');
  setNow(() => t);
  resetAutoRefresh();
  await provider.wipe();
});
afterEach(() => {
  setNow(null);
  vi.restoreAllMocks();
});

/** The cache shows a change on the next turn. */
const settled = () => new Promise((r) => setTimeout(r, 0));

it('refreshes a watched wallet whose scan is an hour old, one refresh at a time, quietly on failure', async () => {
  await provider.wallet.saveXpub('zpub-test', 0.5);
  await settled();
  const resync = vi.fn();
  const load = async () => resync;
  // scanned just now: not yet
  expect(await refreshWalletIfDue(load)).toBe(false);

  t += AUTO_REFRESH_MS;
  let finish!: () => void;
  resync.mockImplementation(
    () =>
      new Promise<void>((r) => {
        finish = r;
      }),
  );
  const first = refreshWalletIfDue(load);
  expect(await refreshWalletIfDue(load)).toBe(false); // never two at once
  await vi.waitFor(() => expect(resync).toHaveBeenCalledTimes(1));
  finish();
  expect(await first).toBe(true);

  // a failure says nothing to the user, and the next try is an hour later
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  t += AUTO_REFRESH_MS;
  resync.mockRejectedValueOnce(new Error('esplora 503'));
  expect(await refreshWalletIfDue(load)).toBe(false);
  expect(warn).toHaveBeenCalled();
  t += AUTO_REFRESH_MS / 2;
  expect(await refreshWalletIfDue(load)).toBe(false);
  expect(resync).toHaveBeenCalledTimes(2);
  t += AUTO_REFRESH_MS / 2;
  resync.mockResolvedValueOnce(undefined);
  expect(await refreshWalletIfDue(load)).toBe(true);
});
