// What the pasted key will watch, folded under the preview balance: the key's
// fingerprints and depth and the first receive addresses of each output kind,
// to hold against the hardware wallet before anything is saved.
import { useMemo } from 'react';
import { DESCRIPTOR_MESSAGES, SCRIPT_TYPE_LABELS, keyPreview } from '../../wallet';
import styles from './KeyDetails.module.css';

export function KeyDetails({ text }: { text: string }) {
  const check = useMemo(() => keyPreview(text), [text]);
  // The confirm screen is reached with accepted keys only.
  if (!check.ok) return null;
  const { keys, receive, threshold, checksum } = check.preview;
  // without a checksum the addresses are the only check against a copying mistake
  const unchecked = checksum === 'absent';
  return (
    <details className={styles.details} open={unchecked || undefined}>
      <summary>Key details and first addresses</summary>
      {unchecked && <p className={styles.warn}>{DESCRIPTOR_MESSAGES.noChecksum}</p>}
      <p className={styles.hint}>These should match the first receive addresses your wallet shows for this key.</p>
      {threshold !== null && (
        <p className={styles.hint}>
          {threshold} of {keys.length} keys sign.
        </p>
      )}
      {keys.map((key, i) => (
        <div key={i} role="group" aria-label={keys.length > 1 ? `Key ${i + 1}` : 'Key'}>
          <dl className={styles.facts}>
            {key.origin && (
              <>
                <dt>Master fingerprint</dt>
                <dd>
                  {key.origin.fingerprint}
                  {key.origin.path && ` · m/${key.origin.path}`}
                </dd>
              </>
            )}
            <dt>Key fingerprint</dt>
            <dd>{key.fingerprint}</dd>
            <dt>Parent fingerprint</dt>
            <dd>{key.parentFingerprint}</dd>
            <dt>Depth</dt>
            <dd>{key.depth}</dd>
          </dl>
        </div>
      ))}
      {receive.map((group) => (
        <div key={group.type} role="group" className={styles.group} aria-label={SCRIPT_TYPE_LABELS[group.type]}>
          <h3 className={styles.type}>{SCRIPT_TYPE_LABELS[group.type]}</h3>
          <ol className={styles.addresses} start={0}>
            {group.addresses.map((a) => (
              <li key={a}>{a}</li>
            ))}
          </ol>
        </div>
      ))}
    </details>
  );
}
