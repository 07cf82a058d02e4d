// The inline balance editor of a hand-made account: the amount as a button;
// pressed, a whole-number field in the display currency.
import { useEffect, useRef, useState } from 'react';
import { fiatToUsd, fmtFiat, sanitizeFiatInput, toFixedDecimal, usdToFiat } from '../../market/currency';
import styles from './Finances.module.css';

/** The typed number, or null when the field holds none ("", ".", "1.2.3"). */
export function readBalance(text: string): number | null {
  return /^(\d+\.?\d*|\.\d+)$/.test(text) ? Number(text) : null;
}

export function BalanceEditor({
  balanceUsd,
  label,
  onCommit,
}: {
  balanceUsd: number;
  /** accessible name of the field, e.g. "Balance of Savings" */
  label: string;
  onCommit: (usd: number) => void;
}) {
  const [text, setText] = useState<string | null>(null);
  const initial = useRef('');
  const closing = useRef(false);
  const button = useRef<HTMLButtonElement>(null);
  const focusBack = useRef(false);

  useEffect(() => {
    if (text === null && focusBack.current) {
      focusBack.current = false;
      button.current?.focus();
    }
  }, [text]);

  const open = () => {
    const start = toFixedDecimal(usdToFiat(balanceUsd), 0);
    initial.current = start;
    closing.current = false;
    setText(start);
  };
  const close = (save: boolean) => {
    if (closing.current || text === null) return;
    closing.current = true;
    const n = readBalance(text);
    // an untouched field keeps the stored amount instead of its rounded form
    if (save && n !== null && text !== initial.current) onCommit(fiatToUsd(n));
    setText(null);
  };

  if (text === null) {
    return (
      <button
        ref={button}
        type="button"
        className={styles.balanceBtn}
        title="Click to edit"
        aria-label={`${label}: ${fmtFiat(balanceUsd)}`}
        onClick={open}
      >
        {fmtFiat(balanceUsd)}
      </button>
    );
  }
  return (
    <input
      className={styles.balanceInput}
      aria-label={label}
      inputMode="decimal"
      autoComplete="off"
      value={text}
      // focus moves in at once: the field replaces the button just pressed
      autoFocus
      onFocus={(e) => e.currentTarget.select()}
      onChange={(e) => setText(sanitizeFiatInput(e.target.value))}
      onKeyDown={(e) => {
        if (e.key !== 'Enter' && e.key !== 'Escape') return;
        e.preventDefault();
        e.stopPropagation();
        focusBack.current = true;
        close(e.key === 'Enter');
      }}
      onBlur={() => close(true)}
    />
  );
}
