import { useEffect, useId, useState } from 'react';
import { today } from '../../data/clock';
import { Button, Dialog } from '../ui';
import type { CustomRange } from './periods';
import styles from './Spending.module.css';

interface CustomRangeDialogProps {
  open: boolean;
  onClose: () => void;
  /** The range in force, shown again on reopening. */
  range: CustomRange | null;
  onApply: (r: CustomRange) => void;
}

export function CustomRangeDialog({ open, onClose, range, onApply }: CustomRangeDialogProps) {
  const [start, setStart] = useState('');
  const [end, setEnd] = useState('');
  const ids = { s: useId(), e: useId() };
  useEffect(() => {
    if (!open) return;
    setStart(range?.start ?? '');
    setEnd(range?.end ?? '');
  }, [open, range]);
  const t = today();
  const backwards = start !== '' && end !== '' && start > end;
  const usable = start !== '' && end !== '' && !backwards;
  return (
    <Dialog open={open} onClose={onClose} title="Custom date range" width={420}>
      <p className={styles.dialogSub}>
        Pick a start and end date to see every transaction in that window, priced in sats.
      </p>
      <div className={styles.rangeFields}>
        <div>
          <label htmlFor={ids.s} className={styles.fieldLabel}>
            START
          </label>
          <input
            id={ids.s}
            type="date"
            className={styles.input}
            value={start}
            max={end || t}
            onChange={(e) => setStart(e.target.value)}
          />
        </div>
        <div>
          <label htmlFor={ids.e} className={styles.fieldLabel}>
            END
          </label>
          <input
            id={ids.e}
            type="date"
            className={styles.input}
            value={end}
            min={start || undefined}
            max={t}
            onChange={(e) => setEnd(e.target.value)}
          />
        </div>
      </div>
      {backwards && (
        <p className={styles.rangeError} role="alert">
          The end date can't be before the start date.
        </p>
      )}
      <Button
        variant="accent"
        block
        disabled={!usable}
        onClick={() => {
          onApply({ start, end });
          onClose();
        }}
      >
        Apply Range
      </Button>
    </Dialog>
  );
}
