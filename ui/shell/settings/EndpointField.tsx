// "Bitcoin Data Source": the user's own block-explorer address, stored and
// applied to wallet scans at once.
import { useState, type FormEvent } from 'react';
import { confirmedChange, provider } from '../../data/cache';
import { config } from '../../platform/config';
import { setMempoolEndpoint } from '../../wallet/esplora';
import { useFlash } from '../useFlash';
import { ENDPOINT_SAVED_MS, endpointPlaceholder, normalizeEndpoint } from './rules';
import styles from './Settings.module.css';

export function EndpointField({ stored }: { stored: string | null }) {
  const [text, setText] = useState(stored ?? '');
  const [busy, setBusy] = useState(false);
  const [saved, showSaved] = useFlash(ENDPOINT_SAVED_MS);
  const [error, setError] = useState<string | null>(null);

  const save = async (e: FormEvent) => {
    e.preventDefault();
    if (busy) return;
    const value = normalizeEndpoint(text);
    setBusy(true);
    setError(null);
    const r = await confirmedChange(() => provider.settings.patch({ btcEndpoint: value }));
    setBusy(false);
    if (r.error !== null) {
      setError(r.error || 'Something went wrong.');
      return;
    }
    setMempoolEndpoint(value);
    setText(value ?? '');
    showSaved();
  };

  return (
    <form className={styles.endpoint} onSubmit={save}>
      <div className={styles.endpointLine}>
        <input
          className={styles.input}
          type="text"
          inputMode="url"
          spellCheck={false}
          autoComplete="off"
          aria-label="Bitcoin Data Source address"
          placeholder={endpointPlaceholder(config().esploraRoots[0] ?? '')}
          value={text}
          onChange={(e) => { setText(e.target.value); setError(null); }}
        />
        <button type="submit" className={styles.smallButton} disabled={busy}>{saved ? 'Saved' : 'Save'}</button>
      </div>
      {error && <p className={styles.fieldError} role="alert">{error}</p>}
    </form>
  );
}
