// The copies of the stored Document that the host keeps beside it: listing
// them, keeping one before a change that is hard to undo, and reading one back
// for a restore. Only the state-file provider inside the desktop app has them.
import { invoke, isDesktopShell } from '../platform/bridge';
import { provider } from './cache';
import type { ImportCounts } from './provider';

export type SnapshotKind = 'auto' | 'restore' | 'bulk-edit';

export interface Snapshot {
  /** Its time as an ISO text (UTC, milliseconds); also what names it to the host. */
  id: string;
  time: string;
  /** Bytes on disk. */
  size: number;
  kind: SnapshotKind;
  /** False when it no longer opens with the store key. */
  readable: boolean;
  /** Null when not counted (or it holds no transactions list). */
  transactions: number | null;
}

export interface SnapshotList {
  /** Newest first. */
  snapshots: Snapshot[];
  /** Why the last automatic snapshot was skipped, until one is taken again. */
  problem: string | null;
}

/** Whether this page's data has snapshots (the desktop app's state file). */
export function hasSnapshots(): boolean {
  return isDesktopShell() && provider.kind() === 'json-file';
}

/** The snapshots; without `count` they are not opened (quick, for the newest one's age). */
export async function listSnapshots(count = true): Promise<SnapshotList> {
  const answer = await invoke<SnapshotList>('snapshot_list', { count });
  return { snapshots: Array.isArray(answer?.snapshots) ? answer.snapshots : [], problem: answer?.problem ?? null };
}

/**
 * Keeps the stored Document as a snapshot before a change that replaces much of
 * it. Pending changes are written first, so the snapshot holds what the user sees.
 */
export async function keepSnapshot(reason: 'restore' | 'bulk-edit'): Promise<void> {
  if (!hasSnapshots()) return;
  await provider.saveNow();
  await invoke('snapshot_take', { reason });
}

/**
 * Keeps the current Document as a snapshot, then answers the chosen snapshot's
 * Document text for the provider to put in place.
 */
export async function readSnapshotForRestore(id: string): Promise<string> {
  await provider.saveNow();
  const text = await invoke<unknown>('snapshot_restore', { id });
  if (typeof text !== 'string') throw new Error('The snapshot holds no data.');
  return text;
}

/**
 * Restores a snapshot: the current Document is kept as a snapshot first (so
 * this can be undone), then the snapshot's Document replaces it and is saved.
 * Answers what was restored; fails with the message to show, the current
 * Document untouched.
 */
export async function restoreSnapshot(id: string): Promise<ImportCounts> {
  const text = await readSnapshotForRestore(id);
  let envelope: unknown;
  try {
    envelope = JSON.parse(text);
  } catch {
    throw new Error('This snapshot does not hold Vantrel data.');
  }
  return provider.confirmed(() => provider.importAll(envelope));
}
