// The save notice over a host whose saves fail twice and then succeed.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SAVE_FAILED_TITLE } from '../saveTexts';

type Msg = { cmd: string; args: Record<string, unknown> };
type W = { webkit?: unknown };

let saves: string[] = [];
let failuresLeft = 0;

beforeEach(() => {
  saves = [];
  (globalThis as W).webkit = {
    messageHandlers: {
      vantrel: {
        postMessage: async (m: Msg) => {
          if (m.cmd !== 'store_save') return { ok: null };
          saves.push(String(m.args.json));
          if (failuresLeft > 0) {
            failuresLeft--;
            return { err: 'cannot replace vantrel-store.enc: Read-only file system' };
          }
          return { ok: null };
        },
      },
    },
  };
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete (globalThis as W).webkit;
  vi.restoreAllMocks();
  vi.resetModules();
});

describe('save notice', () => {
  it('shows the host\'s message while saves fail, retries by itself and on "Try again", and goes after a good save', async () => {
    const { provider, ready } = await import('../../data/cache');
    const { SaveNotice } = await import('./SaveNotice');
    await ready();
    render(<SaveNotice />);
    expect(screen.queryByText(SAVE_FAILED_TITLE)).toBeNull();

    failuresLeft = 2;
    await act(async () => {
      await provider.settings.patch({ displayName: 'Ada' });
    });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(300);
    });
    expect(screen.getByText(SAVE_FAILED_TITLE)).toBeInTheDocument();
    expect(screen.getByText('cannot replace vantrel-store.enc: Read-only file system')).toBeInTheDocument();

    // typing on while it fails: kept, and sent with the next try
    await act(async () => {
      await provider.settings.patch({ displayName: 'Ada L' });
    });
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    await act(async () => {
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(saves).toHaveLength(2);
    expect(screen.getByText(SAVE_FAILED_TITLE)).toBeInTheDocument();

    // the automatic retry succeeds
    await act(async () => {
      await vi.advanceTimersByTimeAsync(2000);
    });
    expect(saves).toHaveLength(3);
    expect(screen.queryByText(SAVE_FAILED_TITLE)).toBeNull();
    expect(JSON.parse(saves[2]!).data.settings.displayName).toBe('Ada L');
  });
});
