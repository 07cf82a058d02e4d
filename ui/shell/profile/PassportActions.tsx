// Under the passport: save it as a picture, or tell friends about the app.
import { useEffect, useState, type RefObject } from 'react';
import { COPIED_MS, PASSPORT_FILE_NAME, passportShareText, shareOrCopy } from '../../features/share';
import { Button } from '../../features/ui';
import { productSite } from '../../platform/config';
import { useCardImage } from './useCardImage';
import styles from './Profile.module.css';

export function PassportActions({ card }: { card: RefObject<HTMLElement | null> }) {
  const image = useCardImage(card, PASSPORT_FILE_NAME);
  // a count rather than a flag, so a second copy keeps "Copied ✓" its full time
  const [copies, setCopies] = useState(0);
  const [copied, setCopied] = useState(false);

  useEffect(() => {
    if (copies === 0) return;
    setCopied(true);
    const t = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(t);
  }, [copies]);

  const share = async () => {
    image.setReport('');
    const outcome = await shareOrCopy(passportShareText(productSite()));
    if (outcome === 'copied') setCopies((n) => n + 1);
    else if (outcome === 'failed') image.setReport('Couldn’t copy');
  };

  return (
    <div className={styles.passportActions}>
      <div className={styles.passportButtons}>
        <Button variant="accent" busy={image.busy} onClick={image.save}>
          Download PNG
        </Button>
        <Button variant="secondary" onClick={share}>
          {copied ? 'Copied ✓' : 'Share with Friends'}
        </Button>
      </div>
      <p className={styles.report} role="status" aria-live="polite">
        {image.report}
      </p>
      <p className={styles.note}>Safe to share — your passport shows who you are, never your balance.</p>
    </div>
  );
}
