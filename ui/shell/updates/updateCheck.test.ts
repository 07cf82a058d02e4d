import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeUpdater, removeFakeUpdater } from './fakeUpdaterHost';
import type * as UpdateCheck from './updateCheck';

// A fresh module per test: the launch check runs once per page load.
async function load(): Promise<typeof UpdateCheck> {
  vi.resetModules();
  return import('./updateCheck');
}

const BAD_SIGNATURE = "The update's signature does not match the downloaded file";

afterEach(() => {
  removeFakeUpdater();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('checkForUpdates', () => {
  it('reports the whole percentage received, installs and restarts', async () => {
    const host = installFakeUpdater({
      release: { version: '0.6.3' },
      events: [
        { event: 'Started', data: { contentLength: 1000 } },
        { event: 'Progress', data: { chunkLength: 420 } },
        { event: 'Progress', data: { chunkLength: 4 } },
        { event: 'Progress', data: { chunkLength: 576 } },
        { event: 'Finished' },
      ],
    });
    const { checkForUpdates } = await load();
    const seen: (number | null)[] = [];
    await expect(checkForUpdates((p) => seen.push(p))).resolves.toEqual({ status: 'installed', version: '0.6.3' });
    expect(seen).toEqual([42, 42, 100]);
    expect(host.calls).toEqual(['updater:check', 'updater:download_and_install', 'process:restart']);
  });

  it('reports null throughout when the size is not announced (or is zero)', async () => {
    for (const started of [{}, { contentLength: 0 }]) {
      installFakeUpdater({
        release: { version: '0.7.0-beta.1' },
        events: [
          { event: 'Started', data: started },
          { event: 'Progress', data: { chunkLength: 10 } },
          { event: 'Progress', data: { chunkLength: 10 } },
        ],
      });
      const { checkForUpdates } = await load();
      const seen: (number | null)[] = [];
      await checkForUpdates((p) => seen.push(p));
      expect(seen).toEqual([null, null]);
    }
  });

  it('answers current, or an error with the host message, and restarts only after an install', async () => {
    const cases = [
      { host: { release: null }, result: { status: 'current' } },
      {
        host: { checkError: 'Could not reach the update service: timeout' },
        result: { status: 'error', message: 'Could not reach the update service: timeout' },
      },
      {
        host: { release: { version: '0.6.3' }, installError: BAD_SIGNATURE },
        result: { status: 'error', message: BAD_SIGNATURE },
      },
      {
        host: {
          release: { version: '0.6.3', cannotInstall: 'Vantrel was installed as a system package (/usr/bin/vantrel)' },
        },
        result: {
          status: 'error',
          message: 'Vantrel 0.6.3 is available. Vantrel was installed as a system package (/usr/bin/vantrel)',
          manual: true,
        },
      },
    ];
    for (const c of cases) {
      const host = installFakeUpdater(c.host);
      const { checkForUpdates } = await load();
      await expect(checkForUpdates(() => {})).resolves.toEqual(c.result);
      expect(host.calls).not.toContain('process:restart');
      // A copy that cannot install downloads nothing.
      if (c.host.release?.cannotInstall) expect(host.calls).toEqual(['updater:check']);
    }
  });

  it('fails with a message outside the desktop shell', async () => {
    const { checkForUpdates } = await load();
    await expect(checkForUpdates(() => {})).resolves.toEqual({
      status: 'error',
      message: 'updater:check is only available in the desktop app',
    });
  });
});

describe('checkForUpdatesOnLaunch', () => {
  let confirm: ReturnType<typeof vi.fn>;
  beforeEach(() => {
    vi.useFakeTimers();
    confirm = vi.fn(() => true);
    vi.stubGlobal('confirm', confirm);
  });
  afterEach(() => vi.unstubAllGlobals());

  /** Runs one launch check through its delay. */
  async function launch(mod: typeof UpdateCheck, delay?: number) {
    const done = mod.checkForUpdatesOnLaunch(delay);
    await vi.advanceTimersByTimeAsync(delay ?? 4000);
    await done;
  }

  it('waits 4 seconds, asks with the exact text, then installs and restarts', async () => {
    const host = installFakeUpdater({ release: { version: '0.6.3' } });
    const mod = await load();
    const done = mod.checkForUpdatesOnLaunch();
    await vi.advanceTimersByTimeAsync(3999);
    expect(host.calls).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await done;
    expect(confirm).toHaveBeenCalledWith(
      "Vantrel 0.6.3 is available.\n\nInstall now? The app will restart when it's done.",
    );
    expect(host.calls).toEqual(['updater:check', 'updater:download_and_install', 'process:restart']);
  });

  it('runs one check per page load however often it is called', async () => {
    const host = installFakeUpdater({ release: null });
    const mod = await load();
    const first = mod.checkForUpdatesOnLaunch(10);
    const second = mod.checkForUpdatesOnLaunch(10);
    await vi.advanceTimersByTimeAsync(10);
    await Promise.all([first, second]);
    await launch(mod, 10);
    expect(host.calls).toEqual(['updater:check']);
    // The next page load checks again.
    await launch(await load(), 10);
    expect(host.calls).toEqual(['updater:check', 'updater:check']);
  });

  it('asks nothing for the same version or a copy that cannot install, and keeps running when declined', async () => {
    const cases = [
      { host: { release: null }, asks: false },
      {
        host: { release: { version: '0.6.3', cannotInstall: 'Vantrel was installed as a system package' } },
        asks: false,
      },
      { host: { release: { version: '0.6.3' } }, asks: true, answer: false },
    ];
    for (const c of cases) {
      confirm.mockClear().mockReturnValue(c.answer ?? true);
      const host = installFakeUpdater(c.host);
      await launch(await load());
      expect(confirm).toHaveBeenCalledTimes(c.asks ? 1 : 0);
      expect(host.calls).toEqual(['updater:check']);
    }
  });

  it('shows and logs nothing when anything fails', async () => {
    const logged = [vi.spyOn(console, 'error'), vi.spyOn(console, 'warn'), vi.spyOn(console, 'log')];
    for (const failing of [
      { checkError: 'Could not reach the update service' },
      { release: { version: '0.6.3' }, installError: BAD_SIGNATURE },
    ]) {
      const host = installFakeUpdater(failing);
      await expect(launch(await load())).resolves.toBeUndefined();
      expect(host.calls).not.toContain('process:restart');
    }
    removeFakeUpdater();
    await expect(launch(await load())).resolves.toBeUndefined(); // outside the desktop shell
    for (const spy of logged) expect(spy).not.toHaveBeenCalled();
  });
});
