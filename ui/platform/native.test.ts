import { afterEach, describe, expect, it } from 'vitest';
import { invoke, isDesktopShell } from './native';

type W = { webkit?: unknown };
const setHandler = (postMessage: (m: unknown) => Promise<unknown>) => {
  (globalThis as W).webkit = { messageHandlers: { vantrel: { postMessage } } };
};

afterEach(() => {
  delete (globalThis as W).webkit;
});

describe('invoke', () => {
  it('refuses with a clear message outside the desktop shell', async () => {
    expect(isDesktopShell()).toBe(false);
    await expect(invoke('store_load')).rejects.toBe('store_load is only available in the desktop app');
  });

  it('sends the command with its arguments and unwraps the reply envelope', async () => {
    const sent: unknown[] = [];
    setHandler(async (m) => {
      sent.push(m);
      return (m as { cmd: string }).cmd === 'store_save' ? { err: 'Disk full' } : { ok: null };
    });
    expect(isDesktopShell()).toBe(true);
    await expect(invoke('store_load')).resolves.toBeNull();
    await expect(invoke('store_save', { json: '{}' })).rejects.toBe('Disk full');
    expect(sent).toEqual([
      { cmd: 'store_load', args: {} },
      { cmd: 'store_save', args: { json: '{}' } },
    ]);
  });

  it('turns a transport failure into its message text', async () => {
    setHandler(() => Promise.reject(new Error('handler gone')));
    await expect(invoke('store_load')).rejects.toBe('handler gone');
  });
});
