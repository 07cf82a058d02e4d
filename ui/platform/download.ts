// Saving a file the page built (a CSV export, an image). In the desktop shell
// the host asks where to save it in its native save dialog and tells the page
// how it ended; in a plain browser the browser's own download is used.
import { isDesktopShell } from './native';
import { listen } from './events';

export type DownloadOutcome =
  /** Written; `fileName` is the name the file got (the user may change it in the dialog). */
  | { status: 'saved'; fileName: string }
  /** The user cancelled the save dialog: nothing was written. */
  | { status: 'cancelled' };

interface Pending {
  name: string;
  settle: (outcome: DownloadOutcome | Error) => void;
}

// Downloads waiting for the host's word, oldest first.
const pending: Pending[] = [];
let listening = false;

// The download the host speaks of: the one of that name, or the only one
// waiting (the host may have cleaned the name up).
function take(name: unknown): Pending | undefined {
  let i = pending.findIndex((p) => p.name === name);
  if (i < 0 && pending.length === 1) i = 0;
  return i < 0 ? undefined : pending.splice(i, 1)[0];
}

function baseName(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

function listenOnce(): void {
  if (listening) return;
  listening = true;
  listen<{ name?: string; path?: string }>('download-finished', ({ payload }) => {
    const p = take(payload?.name);
    p?.settle({ status: 'saved', fileName: baseName(payload?.path ?? '') || p.name });
  });
  listen<{ name?: string }>('download-cancelled', ({ payload }) => {
    take(payload?.name)?.settle({ status: 'cancelled' });
  });
  listen<{ name?: string; message?: string }>('download-failed', ({ payload }) => {
    take(payload?.name)?.settle(new Error(payload?.message || 'The file could not be saved.'));
  });
}

function clickLink(url: string, name: string): void {
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.rel = 'noopener';
  a.style.display = 'none';
  document.body.append(a);
  a.click();
  a.remove();
}

/**
 * Saves `text` (written as UTF-8, without a byte-order mark) under the proposed
 * `name`. Fails with the host's message when the file cannot be written.
 */
export function downloadText(name: string, text: string, type: string): Promise<DownloadOutcome> {
  return downloadBlob(name, new Blob([text], { type }));
}

/** Saves `blob` under the proposed `name`; as `downloadText`. */
export function downloadBlob(name: string, blob: Blob): Promise<DownloadOutcome> {
  const url = URL.createObjectURL(blob);
  if (!isDesktopShell()) {
    clickLink(url, name);
    // the browser has the data once the download starts; keep the link a while
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
    return Promise.resolve({ status: 'saved', fileName: name });
  }
  listenOnce();
  return new Promise<DownloadOutcome>((resolve, reject) => {
    pending.push({
      name,
      settle: (outcome) => {
        URL.revokeObjectURL(url);
        if (outcome instanceof Error) reject(outcome);
        else resolve(outcome);
      },
    });
    clickLink(url, name);
  });
}
