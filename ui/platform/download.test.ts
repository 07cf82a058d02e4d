import { afterEach, describe, expect, it, vi } from 'vitest';
import { downloadText } from './download';

type W = { webkit?: unknown; __vantrelEmit?: (name: string, payload: unknown) => void };
const host = globalThis as W;

// jsdom has no object URLs; each click records the link it followed.
const clicked: { href: string; download: string }[] = [];
URL.createObjectURL = vi.fn(() => `blob:test/${clicked.length}`);
URL.revokeObjectURL = vi.fn();
HTMLAnchorElement.prototype.click = function click(this: HTMLAnchorElement) {
  clicked.push({ href: this.href, download: this.download });
};

afterEach(() => {
  delete host.webkit;
  clicked.length = 0;
});

describe('downloadText', () => {
  it('uses the browser download outside the desktop shell', async () => {
    await expect(downloadText('a.csv', 'x', 'text/csv')).resolves.toEqual({ status: 'saved', fileName: 'a.csv' });
    expect(clicked).toEqual([{ href: 'blob:test/0', download: 'a.csv' }]);
  });

  it('in the desktop app waits for the host: saved under the chosen name, cancelled, or failed', async () => {
    host.webkit = { messageHandlers: { vantrel: { postMessage: async () => ({ ok: null }) } } };
    const emit = (name: string, payload: unknown) => host.__vantrelEmit!(name, payload);

    const saved = downloadText('vantrel_networth_2026-01-02.csv', 'x', 'text/csv');
    const cancelled = downloadText('vantrel_transactions_2026-01-02.csv', 'y', 'text/csv');
    const failed = downloadText('card.png', 'z', 'image/png');
    expect(clicked.map((c) => c.download)).toEqual([
      'vantrel_networth_2026-01-02.csv',
      'vantrel_transactions_2026-01-02.csv',
      'card.png',
    ]);

    // answers arrive in any order and are matched by name
    emit('download-cancelled', { name: 'vantrel_transactions_2026-01-02.csv' });
    emit('download-finished', { name: 'vantrel_networth_2026-01-02.csv', path: '/home/u/Documents/mine.csv' });
    emit('download-failed', { name: 'card.png', message: 'No space left on device' });

    await expect(saved).resolves.toEqual({ status: 'saved', fileName: 'mine.csv' });
    await expect(cancelled).resolves.toEqual({ status: 'cancelled' });
    await expect(failed).rejects.toThrow('No space left on device');
    expect(URL.revokeObjectURL).toHaveBeenCalledTimes(3);
  });
});
