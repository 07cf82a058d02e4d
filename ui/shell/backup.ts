// Encrypted backups of the whole Document: writing one where the user chooses,
// and restoring one in place of the current Document.
import { compactToday } from '../data/dates';
import { migrateExport } from '../data/envelope';
import type { ImportCounts } from '../data/provider';
import { failureText } from '../data/change';

export const MIN_PASSPHRASE = 8;
export const PASSPHRASE_TOO_SHORT = 'Passphrase must be at least 8 characters.';
export const PASSPHRASES_DIFFER = "Passphrases don't match.";

export const BACKUP_FILTER = { name: 'Vantrel backup', extensions: ['vantrel'] } as const;

/** The proposed file name: vantrel-backup-YYYYMMDD.vantrel (local date). */
export function backupFileName(): string {
  return `vantrel-backup-${compactToday()}.vantrel`;
}

/**
 * The passphrase rule, checked before any dialog opens. `confirm` is given
 * only when a backup is being written.
 */
export function passphraseProblem(passphrase: string, confirm?: string): string | null {
  if (passphrase.length < MIN_PASSPHRASE) return PASSPHRASE_TOO_SHORT;
  if (confirm !== undefined && confirm !== passphrase) return PASSPHRASES_DIFFER;
  return null;
}

/** What the backup operations need from the platform and the data layer. */
export interface BackupDeps {
  saveFileDialog(opts: {
    defaultPath: string;
    filters: { name: string; extensions: string[] }[];
  }): Promise<string | null>;
  openFileDialog(opts: {
    multiple: false;
    filters: { name: string; extensions: string[] }[];
  }): Promise<string | string[] | null>;
  invoke(cmd: 'backup_export' | 'backup_import', args: Record<string, unknown>): Promise<unknown>;
  exportAll(): Promise<unknown> | unknown;
  importAll(envelope: unknown): Promise<ImportCounts>;
  /** Keeps the current stored Document as a snapshot, so that the restore can be undone. */
  keepSnapshot(): Promise<void>;
  /** Erases the current stored copy, keeping an unreadable one aside; where it went, or null. */
  setAsideStored(): Promise<string | null>;
  patchSettings(patch: { lastBackupAt: string }): Promise<unknown>;
  nowIso(): string;
}

const filters = () => [{ name: BACKUP_FILTER.name, extensions: [...BACKUP_FILTER.extensions] }];

/** True when a backup file was written, false when the save dialog was cancelled. */
export async function exportBackup(deps: BackupDeps, passphrase: string): Promise<boolean> {
  const path = await deps.saveFileDialog({ defaultPath: backupFileName(), filters: filters() });
  if (!path) return false;
  const json = JSON.stringify(await deps.exportAll());
  await deps.invoke('backup_export', { path, passphrase, json });
  // The state file, not the backup, records when the last backup was made. The
  // file is written either way, so a failure here does not turn into one.
  try {
    await deps.patchSettings({ lastBackupAt: deps.nowIso() });
  } catch (e) {
    console.error('[backup] recording lastBackupAt failed:', e);
  }
  return true;
}

export interface RestoreResult extends ImportCounts {
  /** Where the unreadable data file was kept, when the restore replaced one. */
  keptAside: string | null;
}

export interface RestoreOptions {
  /**
   * The stored data could not be opened (the start-up failure): once the backup
   * has been read, the unreadable file is set aside (not deleted) and the key
   * that cannot open it dropped, so the restored data gets a key of its own.
   */
  replaceUnreadable?: boolean;
}

/**
 * Replaces the Document by a backup's. Returns the imported counts, or null
 * when the file dialog was cancelled. Fails with the message to show.
 */
export async function importBackup(
  deps: BackupDeps,
  passphrase: string,
  opts: RestoreOptions = {},
): Promise<RestoreResult | null> {
  const picked = await deps.openFileDialog({ multiple: false, filters: filters() });
  const path = Array.isArray(picked) ? picked[0] : picked;
  if (!path) return null;
  const text = await deps.invoke('backup_import', { path, passphrase });
  if (typeof text !== 'string') throw new Error('The backup file holds no data.');
  let envelope: unknown;
  try {
    envelope = JSON.parse(text);
  } catch {
    throw new Error('The backup file does not hold Vantrel data.');
  }
  let keptAside: string | null = null;
  if (opts.replaceUnreadable) {
    // nothing is set aside for a backup that cannot be restored
    migrateExport(envelope);
    keptAside = await deps.setAsideStored();
  } else {
    try {
      await deps.keepSnapshot();
    } catch (e) {
      throw new Error(snapshotFirstFailed(failureText(e)));
    }
  }
  return { ...(await deps.importAll(envelope)), keptAside };
}

/** A restore that could not keep the current data first does not replace it. */
export function snapshotFirstFailed(reason: string): string {
  return (
    `Nothing was restored: your current data could not be kept as a snapshot first (${reason}). ` +
    'Make a backup with "Back up Vantrel", or free some disk space, then try again.'
  );
}
