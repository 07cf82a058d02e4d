// Account details: the display name (the e-mail is not used here), and
// deleting all data after typing "DELETE".
import { useEffect, useState, type FormEvent } from 'react';
import { confirmedChange, provider } from '../../data/cache';
import { errorText } from '../../data/change';
import { useDataViews, useNavigation } from '../../features/context';
import { Button, TextField } from '../../features/ui';
import { eraseAll } from '../erase';
import { ERASED_TEXT, KeptAside } from '../start/KeptAside';
import { Chevron } from '../settings/Rows';
import {
  DELETE_WORD,
  deleteConfirmed,
  ERASE_FAILED,
  hasChanges,
  saveAccount,
  type AccountFields,
  type SaveOutcome,
} from './rules';
import styles from './Account.module.css';

const storeName = (displayName: string) => confirmedChange(() => provider.settings.patch({ displayName }));

export function AccountScreen() {
  const { data, userLoading } = useDataViews();
  const { go } = useNavigation();
  const [start, setStart] = useState<AccountFields | null>(() =>
    userLoading ? null : { name: data.displayName, email: '' },
  );
  const [name, setName] = useState(start?.name ?? '');
  const [email, setEmail] = useState('');
  const [saving, setSaving] = useState(false);
  const [outcome, setOutcome] = useState<SaveOutcome | null>(null);
  const [kept, setKept] = useState<string | null>(null);

  // Opened before the first load finished: start from the stored name once it is known.
  useEffect(() => {
    if (start || userLoading) return;
    setStart({ name: data.displayName, email: '' });
    setName(data.displayName);
  }, [start, userLoading, data.displayName]);

  const current = { name, email };
  const canSave = !!start && !saving && hasChanges(start, current);

  const save = async (e: FormEvent) => {
    e.preventDefault();
    if (!start || !canSave) return;
    setSaving(true);
    setOutcome(null);
    const result = await saveAccount(start, current, storeName);
    if (result.savedName !== null) {
      setStart({ ...start, name: result.savedName });
      setName(result.savedName);
    }
    setOutcome(result);
    setSaving(false);
  };

  if (kept) {
    return (
      <div className={styles.screen}>
        <KeptAside path={kept} done={ERASED_TEXT} next="/onboarding" heading="h2" />
      </div>
    );
  }

  return (
    <div className={styles.screen}>
      <button type="button" className={styles.back} onClick={() => go('settings')}>
        <Chevron left />
        Settings
      </button>

      {!start ? (
        <div className={styles.card} aria-busy="true" aria-label="Loading">
          {[0, 1, 2].map((i) => (
            <span key={i} className={styles.placeholder} />
          ))}
        </div>
      ) : (
        <form className={`${styles.card} ${styles.form}`} onSubmit={save}>
          <TextField
            label="DISPLAY NAME"
            value={name}
            onChange={setName}
            autoComplete="given-name"
            placeholder="The name shown in the app"
            hint="Shown across your Vantrel — passport, greeting, and cards."
          />
          <TextField
            label="EMAIL"
            type="email"
            value={email}
            onChange={setEmail}
            autoComplete="email"
            placeholder="you@example.com"
            hint="Changing this sends a confirmation link to the new address."
          />
          {outcome && (outcome.notes.length > 0 || outcome.failure) && (
            <div className={styles.outcome}>
              {outcome.notes.length > 0 && (
                <p className={styles.ok} role="status">
                  {outcome.notes.join(' ')}
                </p>
              )}
              {outcome.failure && (
                <p className={styles.fail} role="alert">
                  {outcome.failure}
                </p>
              )}
            </div>
          )}
          <div className={styles.actions}>
            <Button type="submit" variant="primary" disabled={!canSave} busy={saving}>
              {saving ? 'Saving…' : 'Save changes'}
            </Button>
          </div>
        </form>
      )}

      <DeleteBox onKeptAside={setKept} />
    </div>
  );
}

/** The typed confirmation and the wipe; an unreadable data file kept aside goes to `onKeptAside`. */
function DeleteBox({ onKeptAside }: { onKeptAside: (path: string) => void }) {
  const [confirming, setConfirming] = useState(false);
  const [typed, setTyped] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const cancel = () => {
    setConfirming(false);
    setTyped('');
    setError(null);
  };

  const remove = async (e: FormEvent) => {
    e.preventDefault();
    if (busy || !deleteConfirmed(typed)) return;
    setBusy(true);
    setError(null);
    try {
      const { keptAside } = await eraseAll();
      if (keptAside) onKeptAside(keptAside);
      else window.location.assign('/onboarding');
    } catch (err) {
      const text = err == null ? '' : errorText(err);
      setError(text.trim() ? text : ERASE_FAILED);
      setBusy(false);
    }
  };

  return (
    <section className={styles.danger} aria-labelledby="delete-title">
      <h2 id="delete-title" className={styles.dangerTitle}>
        Delete account
      </h2>
      <p className={styles.dangerText}>
        Permanently erases your profile, wallets, transactions, and goals. This cannot be undone.
      </p>
      {!confirming ? (
        <div className={styles.actions}>
          <Button variant="danger" onClick={() => setConfirming(true)}>
            Delete my account
          </Button>
        </div>
      ) : (
        <form className={styles.confirm} onSubmit={remove}>
          <TextField
            label={
              <>
                Type <span className={styles.word}>{DELETE_WORD}</span> to confirm
              </>
            }
            value={typed}
            onChange={setTyped}
            placeholder={DELETE_WORD}
            autoComplete="off"
            spellCheck={false}
            autoFocus
            disabled={busy}
          />
          {error && (
            <p className={styles.fail} role="alert">
              {error}
            </p>
          )}
          <div className={styles.actions}>
            <Button type="submit" variant="danger" disabled={!deleteConfirmed(typed)} busy={busy}>
              {busy ? 'Deleting…' : 'Permanently delete'}
            </Button>
            <Button variant="ghost" onClick={cancel} disabled={busy}>
              Cancel
            </Button>
          </div>
        </form>
      )}
    </section>
  );
}
