import { afterEach, describe, expect, it, vi } from 'vitest';
import { saveImage } from './save';

type W = { webkit?: unknown; __vantrelEmit?: (name: string, payload: unknown) => void };
const host = globalThis as W;

URL.createObjectURL = vi.fn(() => 'blob:test');
URL.revokeObjectURL = vi.fn();
HTMLAnchorElement.prototype.click = () => {};

afterEach(() => {
  delete host.webkit;
});

describe('saveImage in the desktop app', () => {
  it('reports a card saved only once the host wrote it, and a cancel or a failure as such', async () => {
    host.webkit = { messageHandlers: { vantrel: { postMessage: async () => ({ ok: null }) } } };
    const png = new Blob([new Uint8Array([137, 80, 78, 71])], { type: 'image/png' });
    let settled = false;
    const saved = saveImage('my-bitcoin-stack.png', png).finally(() => {
      settled = true;
    });
    await Promise.resolve();
    expect(settled).toBe(false);
    host.__vantrelEmit!('download-finished', { name: 'my-bitcoin-stack.png', path: '/home/u/stack.png' });
    await expect(saved).resolves.toEqual({ saved: true });

    const cancelled = saveImage('vantrel-breakdown-spending.png', png);
    host.__vantrelEmit!('download-cancelled', { name: 'vantrel-breakdown-spending.png' });
    await expect(cancelled).resolves.toEqual({ saved: false, error: null });

    const failed = saveImage('vantrel-breakdown-spending.png', png);
    host.__vantrelEmit!('download-failed', { name: 'vantrel-breakdown-spending.png', message: 'Permission denied' });
    await expect(failed).resolves.toEqual({ saved: false, error: 'Permission denied' });
  });
});
