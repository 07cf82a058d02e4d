// "Back up Vantrel" and "Restore from backup": one dialog in two modes around
// the backup operations. A failure keeps the fields filled.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { failureText } from '../../data/change';
import { Button, Dialog, Notice, TextField, useKeepFocus } from '../../features/ui';
import { passphraseProblem } from '../backup';
import { runExportBackup, runImportBackup } from '../backupDeps';
import { RESTORE_RELOAD_MS, restoredText } from './rules';
import styles from './Settings.module.css';

export type BackupMode = 'backup' | 'restore';

export const BACKUP_SAVED =
  'Backup saved. You need the file AND the passphrase to restore — keep both safe. Vantrel cannot recover a lost passphrase.';

const TEXTS = {
  backup: {
    title: 'Back up Vantrel',
    text: 'Creates an encrypted .vantrel file you can store anywhere — USB, iCloud Drive, Dropbox. Only your passphrase opens it.',
    button: 'Choose where to save',
    busy: 'Encrypting…',
  },
  restore: {
    title: 'Restore from backup',
    text: "Replaces everything currently in Vantrel on this machine with the backup's contents.",
    button: 'Choose backup file',
    busy: 'Decrypting…',
  },
} as const;

export interface BackupDialogProps {
  mode: BackupMode;
  open: boolean;
  onClose: () => void;
  /** Starts every screen afresh from the restored Document. */
  reload?: () => void;
}

export function BackupDialog({ mode, open, onClose, reload = () => window.location.reload() }: BackupDialogProps) {
  const t = TEXTS[mode];
  const backup = mode === 'backup';
  const [passphrase, setPassphrase] = useState('');
  const [confirm, setConfirm] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [done, setDone] = useState<string | null>(null);
  const focus = useKeepFocus();
  const reloadRef = useRef(reload);
  reloadRef.current = reload;
  const [reloading, setReloading] = useState(false);

  useEffect(() => {
    if (!reloading) return;
    const timer = setTimeout(() => reloadRef.current(), RESTORE_RELOAD_MS);
    return () => clearTimeout(timer);
  }, [reloading]);

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (busy) return;
    setError(null);
    const problem = passphraseProblem(passphrase, backup ? confirm : undefined);
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    focus.hold();
    try {
      if (backup) {
        if (await runExportBackup(passphrase)) setDone(BACKUP_SAVED);
      } else {
        const counts = await runImportBackup(passphrase);
        if (counts) {
          setDone(restoredText(counts));
          setReloading(true);
        }
      }
    } catch (err) {
      setError(failureText(err));
    } finally {
      setBusy(false);
      focus.release();
    }
  };

  // The passphrase is in use while the operation runs, and a restore that
  // succeeded reloads the page: neither is left half-way by closing.
  const close = () => {
    if (!busy && !reloading) onClose();
  };

  return (
    <Dialog open={open} onClose={close} title={t.title} width={440}>
      <p className={styles.dialogText}>{t.text}</p>
      {done ? (
        <Notice tone="success">{done}</Notice>
      ) : (
        <form className={styles.dialogForm} onSubmit={submit}>
          <TextField
            label="Passphrase (min 8 characters)"
            type="password"
            autoComplete={backup ? 'new-password' : 'current-password'}
            value={passphrase}
            onChange={setPassphrase}
            disabled={busy}
          />
          {backup && (
            <TextField
              label="Confirm passphrase"
              type="password"
              autoComplete="new-password"
              value={confirm}
              onChange={setConfirm}
              disabled={busy}
            />
          )}
          {error && <Notice>{error}</Notice>}
          <Button type="submit" variant="primary" block busy={busy}>
            {busy ? t.busy : t.button}
          </Button>
        </form>
      )}
    </Dialog>
  );
}
