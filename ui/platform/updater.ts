// The host's updater facility: is there a release newer than this version,
// and downloading (progress as events), verifying and installing it. Only
// inside the desktop shell; the host holds the release service's address and
// the key releases must be signed with.
import { listen } from './events';
import { invoke } from './native';

/** The host event carrying download progress: {rid, event, data}. */
export const UPDATER_EVENT = 'updater:progress';

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

export interface Update {
  /** The running version. */
  currentVersion: string;
  version: string;
  date: string | null;
  /** The release notes. */
  body: string | null;
  /** The manifest as the release service sent it. */
  rawJson: Record<string, unknown>;
  /**
   * Why this copy cannot install updates itself, naming where to update it (a
   * system package, a build tree), or null when it can.
   */
  cannotInstall: string | null;
  /** Downloads and verifies the release; the signature is checked before anything uses the file. */
  download(onEvent?: (e: DownloadEvent) => void): Promise<void>;
  /** Installs a downloaded release; the app runs the new version from its next start. */
  install(): Promise<void>;
  downloadAndInstall(onEvent?: (e: DownloadEvent) => void): Promise<void>;
}

interface UpdateRecord extends Omit<Update, 'download' | 'install' | 'downloadAndInstall'> {
  rid: number;
}

function isDownloadEvent(p: unknown, rid: number): p is DownloadEvent & { rid: number } {
  const e = p as { rid?: unknown; event?: unknown } | null;
  return !!e && e.rid === rid && (e.event === 'Started' || e.event === 'Progress' || e.event === 'Finished');
}

async function withProgress(
  cmd: string,
  rid: number,
  onEvent: ((e: DownloadEvent) => void) | undefined,
): Promise<void> {
  const unlisten = onEvent
    ? listen<unknown>(UPDATER_EVENT, ({ payload }) => {
        if (!isDownloadEvent(payload, rid)) return;
        const { rid: _, ...event } = payload;
        onEvent(event as DownloadEvent);
      })
    : () => {};
  try {
    await invoke<null>(cmd, { rid });
  } finally {
    unlisten();
  }
}

/** The release newer than the running version, or null when there is none. */
export async function check(): Promise<Update | null> {
  const r = await invoke<UpdateRecord | null>('updater:check');
  if (!r) return null;
  const { rid, ...record } = r;
  return {
    ...record,
    download: (onEvent) => withProgress('updater:download', rid, onEvent),
    install: () => invoke<null>('updater:install', { rid }).then(() => undefined),
    downloadAndInstall: (onEvent) => withProgress('updater:download_and_install', rid, onEvent),
  };
}
