// The backup operations wired to the desktop shell and the page's provider.
import { provider } from '../data/cache';
import { keepSnapshot } from '../data/snapshots';
import { nowIso } from '../data/clock';
import { openFileDialog, saveFileDialog } from '../platform/dialog';
import { invoke } from '../platform/bridge';
import { exportBackup, importBackup, type BackupDeps, type RestoreOptions, type RestoreResult } from './backup';

const deps: BackupDeps = {
  saveFileDialog: (opts) => saveFileDialog(opts),
  openFileDialog: (opts) => openFileDialog(opts),
  invoke: (cmd, args) => invoke(cmd, args),
  exportAll: () => provider.exportAll(),
  // a restore answers once the restored Document is on disk; a failure puts the current one back
  importAll: (envelope) => provider.confirmed(() => provider.importAll(envelope)),
  keepSnapshot: () => keepSnapshot('restore'),
  setAsideStored: async () => (await provider.wipe()).keptAside,
  // The time is true once the file is written, so it is not put back when the
  // save fails: it stays pending, is retried, and the save notice shows.
  patchSettings: async (patch) => {
    await provider.settings.patch(patch);
    await provider.saveNow();
  },
  nowIso,
};

/** Writes a backup where the user chooses; false when the save dialog was cancelled. */
export function runExportBackup(passphrase: string): Promise<boolean> {
  return exportBackup(deps, passphrase);
}

/** Restores a backup chosen by the user; null when the file dialog was cancelled. */
export function runImportBackup(passphrase: string, opts?: RestoreOptions): Promise<RestoreResult | null> {
  return importBackup(deps, passphrase, opts);
}
