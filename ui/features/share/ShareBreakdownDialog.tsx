import { useEffect, useMemo, useState } from 'react';
import { copyText } from '../../platform/clipboard';
import { productSite } from '../../platform/config';
import { Button, Dialog, onRadioGroupKey, radioTabIndex } from '../ui';
import { renderShareCard } from './breakdownCard';
import { buildShareCaption, drawnSlices, shareCardSize, shareFileName, type BreakdownCardInput } from './cards';
import { saveFailedText, saveImage, type ImageSave } from './save';
import styles from './Share.module.css';

export interface ShareBreakdownDialogProps {
  open: boolean;
  onClose: () => void;
  /** The breakdown as shown; the window adds the amounts/percentages choice. */
  input: Omit<BreakdownCardInput, 'hideAmounts'>;
}

const SHOW = [
  { key: false, label: 'Amounts' },
  { key: true, label: 'Percentages' },
] as const;

export function ShareBreakdownDialog({ open, onClose, input }: ShareBreakdownDialogProps) {
  const site = productSite();
  const [hideAmounts, setHideAmounts] = useState(false);
  const [image, setImage] = useState<{ blob: Blob; url: string } | null>(null);
  const [report, setReport] = useState('');
  const card = useMemo(() => ({ ...input, hideAmounts }), [input, hideAmounts]);
  const size = shareCardSize(drawnSlices(card.slices).length);

  useEffect(() => {
    if (!open) return;
    // a drawing that ends after a newer one started is dropped
    let current = true;
    let made: string | null = null;
    renderShareCard(card, site)
      .then((blob) => {
        if (!current || !blob) return;
        made = URL.createObjectURL(blob);
        setImage({ blob, url: made });
      })
      .catch(() => {});
    return () => {
      current = false;
      if (made) URL.revokeObjectURL(made);
    };
  }, [open, card, site]);

  useEffect(() => {
    if (!open) setImage(null);
  }, [open]);

  const caption = () => buildShareCaption(card, site);
  const save = (): Promise<ImageSave> =>
    image ? saveImage(shareFileName(card.periodLabel), image.blob) : Promise.resolve({ saved: false, error: null });

  return (
    <Dialog open={open} onClose={onClose} title="Share your breakdown" width={440}>
      <p className={styles.sub}>A picture of {card.periodLabel}, drawn on your Mac. Nothing is uploaded.</p>
      <div className={styles.show} role="radiogroup" aria-label="Show" onKeyDown={onRadioGroupKey}>
        <span className={styles.showLabel} aria-hidden="true">
          Show
        </span>
        {SHOW.map((o, i) => (
          <button
            key={o.label}
            type="button"
            role="radio"
            aria-checked={hideAmounts === o.key}
            tabIndex={radioTabIndex(
              i,
              SHOW.findIndex((x) => x.key === hideAmounts),
            )}
            className={styles.choice}
            onClick={() => setHideAmounts(o.key)}
          >
            {o.label}
          </button>
        ))}
      </div>
      <div className={styles.preview} style={{ aspectRatio: `${size.width} / ${size.height}` }}>
        {image ? (
          <img src={image.url} alt={`Spending breakdown for ${card.periodLabel}`} className={styles.image} />
        ) : (
          <span className={styles.drawing}>Drawing your card…</span>
        )}
      </div>
      <div className={styles.breakdownActions}>
        <Button
          variant="accent"
          disabled={!image}
          onClick={async () => {
            const copied = await copyText(caption());
            const saved = await save();
            if (saved.saved) setReport(copied ? 'Image saved · caption copied' : 'Image saved');
            else if (saved.error !== null) setReport(saveFailedText(saved.error));
            else setReport(copied ? 'Caption copied' : '');
          }}
        >
          Save &amp; copy text
        </Button>
        <Button
          variant="secondary"
          disabled={!image}
          onClick={async () => {
            const saved = await save();
            setReport(saved.saved ? 'Image saved' : saved.error !== null ? saveFailedText(saved.error) : '');
          }}
        >
          Image only
        </Button>
        <Button
          variant="secondary"
          disabled={!image}
          onClick={async () => setReport((await copyText(caption())) ? 'Caption copied' : 'Couldn’t copy')}
        >
          Text only
        </Button>
      </div>
      <p className={styles.report} role="status" aria-live="polite">
        {report}
      </p>
    </Dialog>
  );
}
