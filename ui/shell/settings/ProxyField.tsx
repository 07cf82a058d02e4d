// "SOCKS5 Proxy": where every wallet and price request leaves this computer.
// The host reads the stored value and sends nothing around it.
import type { FormEvent } from 'react';
import { parseProxySetting } from '../../platform/proxy';
import { PROXY_PLACEHOLDER } from './rules';
import { useSettingText } from './useSettingText';
import styles from './Settings.module.css';

export function ProxyField({ stored }: { stored: string | null }) {
  const field = useSettingText(stored, 'socksProxy', parseProxySetting);
  const save = (e: FormEvent) => {
    e.preventDefault();
    if (!field.busy) void field.commit();
  };
  return (
    <form className={styles.endpoint} onSubmit={save} noValidate>
      <div className={styles.endpointLine}>
        <input
          className={styles.input}
          type="text"
          spellCheck={false}
          autoComplete="off"
          aria-label="SOCKS5 proxy address"
          aria-invalid={field.error ? true : undefined}
          placeholder={PROXY_PLACEHOLDER}
          value={field.text}
          onChange={(e) => field.change(e.target.value)}
        />
        <button type="submit" className={styles.smallButton} disabled={field.busy}>
          {field.saved ? 'Saved' : 'Save'}
        </button>
      </div>
      {field.error && (
        <p className={styles.fieldError} role="alert">
          {field.error}
        </p>
      )}
    </form>
  );
}
