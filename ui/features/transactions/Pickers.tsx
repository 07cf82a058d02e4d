// Pieces shared by the form, the sheet and the bulk editor: category buttons,
// the icon button and the icon list.
import { useId } from 'react';
import { today } from '../../data/clock';
import { useCache } from '../../hooks/useCache';
import { fmtBtcAmountAt, sanitizeFiatInput, unitLabel } from '../../market/currency';
import { dayPriceText } from '../../market/history';
import { Glyph } from '../icons/Glyph';
import { iconLabelIn, type IconInfo } from '../icons/icons';
import { categoryColor, categoryLabel, SPEND_CODES, type CategoryCode } from './categories';
import type { DayPriceState } from './useDayPrice';
import styles from './Txn.module.css';

export function FieldLabel({ children, id }: { children: React.ReactNode; id?: string }) {
  return (
    <div className={styles.fieldLabel} id={id}>
      {children}
    </div>
  );
}

/** A row of pill buttons, one of them pressed. */
export function ChipRow({
  label,
  labelledBy,
  children,
}: {
  label?: string;
  labelledBy?: string;
  children: React.ReactNode;
}) {
  return (
    <div className={styles.chips} role="group" aria-label={label} aria-labelledby={labelledBy}>
      {children}
    </div>
  );
}

export function Chip({ on, onClick, children }: { on: boolean; onClick: () => void; children: React.ReactNode }) {
  return (
    <button type="button" aria-pressed={on} className={`${styles.chip} ${on ? styles.chipOn : ''}`} onClick={onClick}>
      {children}
    </button>
  );
}

interface CategoryButtonsProps {
  value: CategoryCode | null;
  onPick: (code: CategoryCode) => void;
  wastefulName?: string | null;
  disabled?: boolean;
  labelledBy?: string;
}

export function CategoryButtons({ value, onPick, wastefulName, disabled, labelledBy }: CategoryButtonsProps) {
  return (
    <div className={styles.cats} role="group" aria-labelledby={labelledBy}>
      {SPEND_CODES.map((code) => (
        <button
          key={code}
          type="button"
          className={`${styles.cat} ${value === code ? styles.catOn : ''}`}
          aria-pressed={value === code}
          disabled={disabled}
          onClick={() => onPick(code)}
        >
          <span
            className={`${styles.dot} ${code === 'n' ? styles.dotDark : ''}`}
            style={{ background: categoryColor(code) }}
            aria-hidden="true"
          />
          {categoryLabel(code, wastefulName)}
        </button>
      ))}
    </div>
  );
}

interface IconButtonProps {
  list: readonly IconInfo[];
  value: string | null;
  /** Text when nothing is chosen. */
  placeholder?: string;
  open: boolean;
  onToggle: () => void;
  disabled?: boolean;
  labelledBy?: string;
}

/** A button showing the current glyph and label that opens the list under it. */
export function IconChoice({ list, value, placeholder, open, onToggle, disabled, labelledBy }: IconButtonProps) {
  const labelId = useId();
  return (
    <button
      type="button"
      className={styles.iconChoice}
      aria-expanded={open}
      aria-labelledby={labelledBy ? `${labelledBy} ${labelId}` : undefined}
      onClick={onToggle}
      disabled={disabled}
    >
      {value !== null && (
        <span className={styles.glyphWrap}>
          <Glyph name={value} />
        </span>
      )}
      <span id={labelId}>{value === null ? placeholder : iconLabelIn(list, value)}</span>
      <span className={styles.chev} aria-hidden="true">
        {open ? '▴' : '▾'}
      </span>
    </button>
  );
}

interface IconListProps {
  list: readonly IconInfo[];
  value: string | null;
  onPick: (key: string | null) => void;
  /** Offer a first entry that picks nothing. */
  leaveUnchanged?: boolean;
  columns?: number;
  label: string;
}

export function IconList({ list, value, onPick, leaveUnchanged, columns = 2, label }: IconListProps) {
  return (
    <div
      className={styles.iconList}
      role="listbox"
      aria-label={label}
      style={{ gridTemplateColumns: `repeat(${columns}, 1fr)` }}
    >
      {leaveUnchanged && (
        <button
          type="button"
          role="option"
          aria-selected={value === null}
          className={styles.iconItem}
          onClick={() => onPick(null)}
        >
          <span>Leave unchanged</span>
          {value === null && (
            <span className={styles.check} aria-hidden="true">
              ✓
            </span>
          )}
        </button>
      )}
      {list.map((it) => (
        <button
          key={it.key}
          type="button"
          role="option"
          aria-selected={value === it.key}
          className={`${styles.iconItem} ${value === it.key ? styles.iconItemOn : ''}`}
          onClick={() => onPick(it.key)}
        >
          <span className={styles.glyphWrap} style={{ color: it.color }}>
            <Glyph name={it.key} />
          </span>
          <span>{it.label}</span>
          {value === it.key && (
            <span className={styles.check} aria-hidden="true">
              ✓
            </span>
          )}
        </button>
      ))}
    </div>
  );
}

interface FiatFieldProps {
  value: string;
  onChange: (text: string) => void;
  symbol: string;
  label: string;
  autoFocus?: boolean;
  inputRef?: React.Ref<HTMLInputElement>;
}

/** A money field: the currency symbol in front; only digits and "." are kept. */
export function FiatField({ value, onChange, symbol, label, inputRef }: FiatFieldProps) {
  const id = useId();
  return (
    <div>
      <label htmlFor={id} className={styles.fieldLabel}>
        {label}
      </label>
      <div className={styles.fiat}>
        <span className={styles.fiatSymbol} aria-hidden="true">
          {symbol}
        </span>
        <input
          id={id}
          ref={inputRef}
          className={styles.fiatInput}
          inputMode="decimal"
          placeholder="0.00"
          autoComplete="off"
          value={value}
          onChange={(e) => onChange(sanitizeFiatInput(e.target.value))}
        />
      </div>
    </div>
  );
}

/** "DATE", up to today; clearing the field puts `fallback` back. */
interface DateFieldProps {
  value: string;
  onChange: (day: string) => void;
  fallback: string;
  /** The price a past date gets, said under the field. */
  priced?: DayPriceState | null;
}

export function DateField({ value, onChange, fallback, priced }: DateFieldProps) {
  const id = useId();
  const line = priced
    ? priced.looking
      ? "Looking up that day's price…"
      : priced.price
        ? dayPriceText(priced.price)
        : null
    : null;
  return (
    <div>
      <label htmlFor={id} className={styles.fieldLabel}>
        DATE
      </label>
      <input
        id={id}
        type="date"
        className={styles.input}
        max={today()}
        value={value}
        aria-describedby={line ? `${id}-priced` : undefined}
        onChange={(e) => onChange(e.target.value || fallback)}
      />
      {line && (
        <p id={`${id}-priced`} className={styles.hint} role="status">
          {line}
        </p>
      )}
    </div>
  );
}

/** "DESCRIPTION · optional". */
export function NoteField({ value, onChange }: { value: string; onChange: (text: string) => void }) {
  const id = useId();
  return (
    <div>
      <label htmlFor={id} className={styles.fieldLabel}>
        DESCRIPTION <span className={styles.optional}>· optional</span>
      </label>
      <input
        id={id}
        className={styles.input}
        placeholder="What was it for?"
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
    </div>
  );
}

/** The typed amount in bitcoin at a past day's price, beside the amount field. */
export function DayHint({ usd, price }: { usd: number; price: number }) {
  const { loading, data } = useCache();
  const denom = loading || data.settings.denomination !== 'btc' ? 'sats' : 'btc';
  return (
    <div className={styles.hint}>
      {usd > 0 ? (
        <>
          ≈{' '}
          <strong>
            {fmtBtcAmountAt(usd, price, denom)} {unitLabel(denom)}
          </strong>{' '}
          at that day&apos;s close
        </>
      ) : (
        ' '
      )}
    </div>
  );
}
