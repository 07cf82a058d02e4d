// "Bitcoin Data Source": the user's own block-explorer address, stored and
// applied to wallet scans at once, and a check that asks the server for its
// latest block through the same way out the scans take (the proxy included).
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { config } from '../../platform/config';
import { checkTipHeight, setMempoolEndpoint, TIP_CHECK_TIMEOUT_MS } from '../../wallet';
import { endpointPlaceholder, normalizeEndpoint, tipCheckText } from './rules';
import { useSettingText } from './useSettingText';
import styles from './Settings.module.css';

const parseEndpoint = (t: string) => ({ ok: true as const, value: normalizeEndpoint(t) });

export function EndpointField({ stored }: { stored: string | null }) {
  const field = useSettingText(stored, 'btcEndpoint', parseEndpoint, setMempoolEndpoint);
  const [check, setCheck] = useState<{ busy: boolean; tone?: 'ok' | 'error'; text: string } | null>(null);
  const asking = useRef<AbortController | null>(null);
  useEffect(() => () => asking.current?.abort(), []);

  const save = (e: FormEvent) => {
    e.preventDefault();
    if (!field.busy) void field.commit();
  };

  // Checks what the field says: typed changes are stored first, since the
  // host lets requests reach only the stored address.
  const runCheck = async () => {
    if (field.busy || check?.busy) return;
    let value = normalizeEndpoint(field.text);
    let saved = false;
    if (value !== stored) {
      const r = await field.commit();
      if (!r) return;
      value = r.value;
      saved = true;
    }
    const root = value ?? config().esploraRoots[0] ?? '';
    const ctl = new AbortController();
    asking.current = ctl;
    setCheck({ busy: true, text: 'Asking the server for its latest block…' });
    let result;
    try {
      result = await checkTipHeight(root, ctl.signal);
    } catch {
      return; // left the screen
    }
    const { tone, text } = tipCheckText(root, result, TIP_CHECK_TIMEOUT_MS);
    setCheck({ busy: false, tone, text: saved ? `Saved. ${text}` : text });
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
          value={field.text}
          onChange={(e) => {
            field.change(e.target.value);
            setCheck(null);
          }}
        />
        <button type="submit" className={styles.smallButton} disabled={field.busy}>
          {field.saved ? 'Saved' : 'Save'}
        </button>
        <button
          type="button"
          className={styles.outlineButton}
          aria-disabled={check?.busy || undefined}
          onClick={() => {
            void runCheck();
          }}
        >
          {check?.busy ? 'Checking…' : 'Check'}
        </button>
      </div>
      {field.error && (
        <p className={styles.fieldError} role="alert">
          {field.error}
        </p>
      )}
      <p className={`${styles.checkStatus} ${check?.tone ? styles[check.tone] : ''}`} role="status">
        {check?.text ?? ''}
      </p>
    </form>
  );
}
