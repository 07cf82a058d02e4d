// "Restore from a .vantrel file": passphrase, then the file dialog and the
// restore; success opens the overview on the restored Document.
import { useState, type FormEvent } from 'react';
import { Button, Notice, TextField, useKeepFocus } from '../../features/ui';
import { failureText } from '../../data/change';
import { passphraseProblem, type RestoreResult } from '../backup';
import { runImportBackup } from '../backupDeps';
import styles from './RestoreBox.module.css';

export interface RestoreBoxProps {
  onCancel: () => void;
  /** Where to go after a restore; the overview unless a test or caller says otherwise. */
  onRestored?: (result: RestoreResult) => void;
  /** The stored data could not be opened: the restore keeps that file aside. */
  replaceUnreadable?: boolean;
  /** False while the page's first load is still running (a restore then would race it). */
  enabled?: boolean;
}

export function RestoreBox({ onCancel, onRestored, replaceUnreadable = false, enabled = true }: RestoreBoxProps) {
  const [passphrase, setPassphrase] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const focus = useKeepFocus();

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (busy) return;
    setError(null);
    const problem = passphraseProblem(passphrase);
    if (problem) {
      setError(problem);
      return;
    }
    setBusy(true);
    focus.hold();
    try {
      const result = await runImportBackup(passphrase, { replaceUnreadable });
      if (result === null) {
        setBusy(false);
        focus.release();
        return;
      }
      (onRestored ?? (() => window.location.assign('/overview')))(result);
    } catch (err) {
      setError(failureText(err));
      setBusy(false);
      focus.release();
    }
  };

  return (
    <form className={styles.box} onSubmit={submit} aria-labelledby="restore-title">
      <h2 id="restore-title" className={styles.title}>
        Restore from a .vantrel file
      </h2>
      <TextField
        label="Backup passphrase"
        type="password"
        autoComplete="current-password"
        value={passphrase}
        onChange={setPassphrase}
        disabled={busy}
        autoFocus
      />
      {error && <Notice>{error}</Notice>}
      <div className={styles.actions}>
        <Button type="submit" variant="primary" busy={busy} disabled={!enabled}>
          {busy ? 'Restoring…' : 'Choose backup file'}
        </Button>
        <Button variant="ghost" onClick={onCancel} disabled={busy}>
          Cancel
        </Button>
      </div>
    </form>
  );
}
