import { useEffect, useRef, useState } from 'react';
import { nowMs } from '../../data/clock';
import { productSite } from '../../platform/config';
import type { StackShareProps } from '../bitcoin';
import { layoutPriceChart, NO_MARGINS } from '../bitcoin/chart';
import { Button, Dialog } from '../ui';
import { STACK_FILE_NAME, STACK_SHARE_TITLE } from './cards';
import { canvasPng, productMark } from './canvasText';
import { saveFailedText, saveImage } from './save';
import { drawStackCard, STACK_CHART, STACK_HEIGHT, STACK_WIDTH } from './stackCard';
import styles from './Share.module.css';

export type ShareStackDialogProps = StackShareProps;

function pngFile(blob: Blob): File {
  return new File([blob], STACK_FILE_NAME, { type: 'image/png' });
}

/** Whether the system can share an image file from the page. */
function canShareImages(): boolean {
  try {
    return (
      typeof navigator.share === 'function' &&
      typeof navigator.canShare === 'function' &&
      navigator.canShare({ files: [pngFile(new Blob([], { type: 'image/png' }))] })
    );
  } catch {
    return false;
  }
}

export function ShareStackDialog({ open, onClose, history, buys, basis, range, spotUsd }: ShareStackDialogProps) {
  const site = productSite();
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [hideFiat, setHideFiat] = useState(true);
  const [drawn, setDrawn] = useState(false);
  const [shareable] = useState(canShareImages);
  const [report, setReport] = useState('');

  useEffect(() => {
    if (!open || !history) return;
    let current = true;
    productMark()
      .then((mark) => {
        const canvas = canvasRef.current;
        if (!current || !canvas) return;
        const now = nowMs();
        const layout = layoutPriceChart({
          history,
          buys,
          range,
          width: STACK_CHART.width,
          height: STACK_CHART.height,
          margin: NO_MARGINS,
          spotUsd,
          avgPriceUsd: basis.avgPriceUsd,
          nowMs: now,
        });
        if (!layout) return;
        drawStackCard(canvas, { layout, basis, hideFiat, nowMs: now }, site, mark);
        setDrawn(true);
      })
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [open, history, buys, basis, range, spotUsd, hideFiat, site]);

  const png = async () => (canvasRef.current ? canvasPng(canvasRef.current) : null);

  return (
    <Dialog open={open} onClose={onClose} title="Share your stack" width={640}>
      <p className={styles.sub}>Saves a picture of this chart — nothing leaves your device until you send it.</p>
      <canvas
        ref={canvasRef}
        width={STACK_WIDTH}
        height={STACK_HEIGHT}
        className={styles.stackCanvas}
        role="img"
        aria-label="Your bitcoin stack card"
      />
      <label className={styles.check}>
        <input type="checkbox" checked={hideFiat} onChange={(e) => setHideFiat(e.target.checked)} />
        {' Hide fiat amounts (sats & % only)'}
      </label>
      <div className={styles.actions}>
        <Button variant="secondary" onClick={onClose}>
          Close
        </Button>
        {shareable && (
          <Button
            variant="secondary"
            disabled={!drawn}
            onClick={async () => {
              const blob = await png();
              if (!blob) return;
              // a cancelled or refused share needs no word
              navigator.share({ files: [pngFile(blob)], title: STACK_SHARE_TITLE }).catch(() => {});
            }}
          >
            Share…
          </Button>
        )}
        <Button
          variant="accent"
          disabled={!drawn}
          onClick={async () => {
            const blob = await png();
            if (!blob) return;
            const saved = await saveImage(STACK_FILE_NAME, blob);
            setReport(saved.saved ? 'Image saved' : saved.error !== null ? saveFailedText(saved.error) : '');
          }}
        >
          Save image
        </Button>
      </div>
      <p className={styles.report} role="status" aria-live="polite">
        {report}
      </p>
    </Dialog>
  );
}
