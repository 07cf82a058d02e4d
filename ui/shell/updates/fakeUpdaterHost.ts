// A stand-in for the host's updater facility in unit tests: it answers the
// bridge like the host does and sends progress events through the page's event
// dispatcher (installed by platform/events).
import '../../platform/events';
import type { DownloadEvent } from '../../platform/updater';

type W = { webkit?: unknown; __vantrelEmit?: (event: string, payload: unknown) => void };
const g = globalThis as W;

export interface FakeUpdater {
  /** The release answered by a check; null for none (the same version). */
  release?: { version: string; cannotInstall?: string } | null;
  checkError?: string;
  /** Sent while downloading, in order. */
  events?: DownloadEvent[];
  installError?: string;
  /** Awaited before the download answers (after its events), so a test can hold it. */
  hold?: () => Promise<void>;
  /** Commands received, in order. */
  calls: string[];
}

export const RID = 7;

export function installFakeUpdater(init: Omit<FakeUpdater, 'calls'>): FakeUpdater {
  const host: FakeUpdater = { ...init, calls: [] };
  const reply = async ({ cmd }: { cmd: string }) => {
    host.calls.push(cmd);
    await Promise.resolve();
    switch (cmd) {
      case 'updater:check':
        if (host.checkError) return { err: host.checkError };
        return {
          ok: host.release
            ? {
                rid: RID,
                currentVersion: '0.6.2',
                version: host.release.version,
                date: '2026-12-01T10:00:00Z',
                body: 'Notes',
                rawJson: { version: host.release.version },
                cannotInstall: host.release.cannotInstall ?? null,
              }
            : null,
        };
      case 'updater:download_and_install':
        // Another release's events are not this one's.
        g.__vantrelEmit!('updater:progress', { rid: RID + 1, event: 'Progress', data: { chunkLength: 99 } });
        for (const e of host.events ?? []) g.__vantrelEmit!('updater:progress', { rid: RID, ...e });
        await host.hold?.();
        return host.installError ? { err: host.installError } : { ok: null };
      case 'process:restart':
        return { ok: null };
      default:
        return { err: `Command ${cmd} not found` };
    }
  };
  g.webkit = { messageHandlers: { vantrel: { postMessage: reply } } };
  return host;
}

export function removeFakeUpdater(): void {
  delete g.webkit;
}
