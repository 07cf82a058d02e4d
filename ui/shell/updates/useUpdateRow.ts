// The settings row "Check for Updates": its subtitle and what a click does.
// The state lives for the page, so a download under way still shows (and
// still ignores clicks) when the user comes back to the settings.
import { useSyncExternalStore } from 'react';
import { checkForUpdates } from './updateCheck';

export const UPDATE_ROW_TITLE = 'Check for Updates';
export const UP_TO_DATE = 'Up to date';
export const CHECK_FAILED = 'Check failed — try again later';

/** null: nothing shown; "checking"; or the text shown. */
type RowStatus = null | 'checking' | string;

let status: RowStatus = null;
let running = false;
const listeners = new Set<() => void>();

function setStatus(next: RowStatus): void {
  status = next;
  for (const l of [...listeners]) l();
}

function subscribe(l: () => void): () => void {
  listeners.add(l);
  return () => listeners.delete(l);
}

const getStatus = (): RowStatus => status;

export function downloadingText(percent: number | null): string {
  return percent === null ? 'Downloading…' : `Downloading… ${percent}%`;
}

/** Starts a check unless one is under way (checking or downloading). */
export function runUpdateCheck(): void {
  if (running) return;
  running = true;
  setStatus('checking');
  void checkForUpdates((percent) => setStatus(downloadingText(percent))).then((r) => {
    running = false;
    if (r.status === 'current') setStatus(UP_TO_DATE);
    else if (r.status === 'error') setStatus(r.manual ? r.message : CHECK_FAILED);
    // installed: the app is being replaced and restarted; the row stays as it is
  });
}

export interface UpdateRow {
  title: string;
  /** The subtitle, or undefined for none. */
  sub: string | undefined;
  /** True while a check or its download is under way; clicks do nothing then. */
  busy: boolean;
  onClick: () => void;
}

export function useUpdateRow(): UpdateRow {
  const s = useSyncExternalStore(subscribe, getStatus, getStatus);
  return {
    title: UPDATE_ROW_TITLE,
    sub: s === 'checking' ? 'Checking…' : (s ?? undefined),
    busy: running,
    onClick: runUpdateCheck,
  };
}
