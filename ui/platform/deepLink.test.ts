import { afterEach, describe, expect, it, vi } from 'vitest';
import { getCurrent, NEW_LINKS_EVENT, onOpenUrl } from './deepLink';

type W = { webkit?: unknown; __vantrelEmit?: (event: string, payload: unknown) => void };
const g = globalThis as W;
const emit = (event: string, payload: unknown) => g.__vantrelEmit!(event, payload);

afterEach(() => {
  delete g.webkit;
});

describe('deep links', () => {
  it('subscribe only inside the desktop shell', async () => {
    await expect(onOpenUrl(() => {})).rejects.toBe('Deep links are only available in the desktop app');
    await expect(getCurrent()).rejects.toBe('deep-link:get_current is only available in the desktop app');
  });

  it('deliver each opened list to the subscribers until they unsubscribe', async () => {
    g.webkit = { messageHandlers: { vantrel: { postMessage: async () => ({ ok: ['vantrel://plaid/start'] }) } } };
    await expect(getCurrent()).resolves.toEqual(['vantrel://plaid/start']);

    const seen = vi.fn();
    const other = vi.fn();
    const unlisten = await onOpenUrl(seen);
    const unlistenOther = await onOpenUrl(other);
    emit(NEW_LINKS_EVENT, ['VANTREL://PLAID/done', 'vantrel://other']);
    emit(NEW_LINKS_EVENT, []); // nothing to tell
    emit(NEW_LINKS_EVENT, ['vantrel://plaid/x', 7]); // only link texts reach the subscriber
    emit('single-instance', { args: [], cwd: '/' });
    unlisten();
    emit(NEW_LINKS_EVENT, ['vantrel://plaid/late']);
    unlistenOther();

    expect(seen.mock.calls).toEqual([[['VANTREL://PLAID/done', 'vantrel://other']], [['vantrel://plaid/x']]]);
    expect(other).toHaveBeenCalledTimes(3);
  });
});
