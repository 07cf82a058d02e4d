import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeUpdater, removeFakeUpdater, RID } from './fakeUpdaterHost';

type W = { __vantrelEmit?: (event: string, payload: unknown) => void };
const emit = (payload: object) => (globalThis as W).__vantrelEmit!('updater:progress', { rid: RID, ...payload });

// A fresh module per test: the row's state lives for the page.
async function renderRow() {
  vi.resetModules();
  const { useUpdateRow } = await import('./useUpdateRow');
  function Row() {
    const row = useUpdateRow();
    return (
      <button type="button" onClick={row.onClick} aria-busy={row.busy}>
        <span>{row.title}</span>
        {row.sub && <span data-testid="sub">{row.sub}</span>}
      </button>
    );
  }
  render(<Row />);
  return screen.getByRole('button', { name: /Check for Updates/ });
}

const sub = () => screen.queryByTestId('sub')?.textContent ?? null;

/**
 * Clicks the row with a newer release out, and holds its download until the
 * test lets it finish; the row reads "Checking…" until the first progress.
 */
async function startDownload() {
  let finish!: () => void;
  const host = installFakeUpdater({
    release: { version: '0.6.3' },
    hold: () => new Promise<void>((r) => (finish = r)),
  });
  const row = await renderRow();
  await userEvent.click(row);
  await vi.waitFor(() => expect(host.calls).toContain('updater:download_and_install'));
  expect(sub()).toBe('Checking…');
  return { host, row, finish: () => act(async () => finish()) };
}

afterEach(() => {
  cleanup();
  removeFakeUpdater();
});

describe('the "Check for Updates" row', () => {
  it('shows nothing, then Checking…, then the answer', async () => {
    const cases = [
      { host: { release: null }, shown: 'Up to date' },
      { host: { checkError: 'Could not reach the update service' }, shown: 'Check failed — try again later' },
      {
        host: {
          release: { version: '0.6.3' },
          installError: "The update's signature does not match the downloaded file",
        },
        shown: 'Check failed — try again later',
      },
      // A copy that cannot update itself says where to update it.
      {
        host: {
          release: {
            version: '0.6.3',
            cannotInstall:
              "Vantrel was installed as a system package (/usr/bin/vantrel): update it with the system's package manager.",
          },
        },
        shown:
          "Vantrel 0.6.3 is available. Vantrel was installed as a system package (/usr/bin/vantrel): update it with the system's package manager.",
      },
    ];
    for (const c of cases) {
      const host = installFakeUpdater(c.host);
      const row = await renderRow();
      expect(sub()).toBeNull();
      await userEvent.click(row);
      expect(await screen.findByText(c.shown)).toBeInTheDocument();
      expect(host.calls).not.toContain('process:restart');
      cleanup();
    }
  });

  it('shows the percentage while downloading, and ignores clicks until the check is over', async () => {
    const { host, row, finish } = await startDownload();
    await userEvent.click(row);
    act(() => emit({ event: 'Started', data: { contentLength: 2000 } }));
    act(() => emit({ event: 'Progress', data: { chunkLength: 840 } }));
    expect(sub()).toBe('Downloading… 42%');
    expect(row).toHaveAttribute('aria-busy', 'true');
    await userEvent.click(row);
    act(() => emit({ event: 'Progress', data: { chunkLength: 1160 } }));
    expect(sub()).toBe('Downloading… 100%');
    await finish();
    await vi.waitFor(() => expect(host.calls).toContain('process:restart'));
    expect(host.calls.filter((c) => c === 'updater:check')).toHaveLength(1);
    expect(sub()).toBe('Downloading… 100%'); // installed: the app is restarting
  });

  it('reads "Downloading…" throughout when the size is not announced', async () => {
    const { finish } = await startDownload();
    act(() => emit({ event: 'Started', data: {} }));
    for (const n of [100, 5000, 1]) {
      act(() => emit({ event: 'Progress', data: { chunkLength: n } }));
      expect(sub()).toBe('Downloading…');
    }
    await finish();
  });
});
