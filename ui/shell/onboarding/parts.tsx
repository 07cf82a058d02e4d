// Building blocks shared by the questionnaire's screens.
import { useEffect, useId, useRef, type ReactNode } from 'react';
import { announce, Button, onRadioGroupKey, radioTabIndex } from '../../features/ui';
import type { Choice } from './options';
import styles from './Onboarding.module.css';

/** A title given as two parts is drawn on two lines. */
export type Title = string | readonly [string, string];

export function StepTitle({ title }: { title: Title }) {
  // Screen readers hear each new step from its question; the keyboard starts
  // at the top of the page (Back and Skip first, as they are drawn).
  const spoken = typeof title === 'string' ? title : title.join(' ');
  useEffect(() => {
    announce(spoken);
  }, [spoken]);
  return (
    <h1 className={styles.title}>
      {typeof title === 'string' ? (
        title
      ) : (
        <>
          {title[0]}
          <br />
          {title[1]}
        </>
      )}
    </h1>
  );
}

export function ArrowGlyph() {
  return (
    <svg width="16" height="16" viewBox="0 0 16 16" aria-hidden="true" focusable="false">
      <path
        d="M3 8h10M9 4l4 4-4 4"
        fill="none"
        stroke="currentColor"
        strokeWidth="1.8"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}

export function CheckGlyph({ size = 12 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 12 12" aria-hidden="true" focusable="false">
      <path
        d="M2.5 6.2l2.3 2.3 4.7-5"
        fill="none"
        stroke="currentColor"
        strokeWidth="1.8"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}

interface QuestionProps {
  title: Title;
  text?: ReactNode;
  children: ReactNode;
  note?: ReactNode;
  valid: boolean;
  onContinue: () => void;
  continueLabel?: ReactNode;
}

/** A question step: title, explanation, the answer controls, a note and "Continue". */
export function Question({
  title,
  text,
  children,
  note,
  valid,
  onContinue,
  continueLabel = 'Continue',
}: QuestionProps) {
  return (
    <>
      <StepTitle title={title} />
      {text && <p className={styles.text}>{text}</p>}
      {children}
      {note && <p className={styles.note}>{note}</p>}
      <div className={styles.actions}>
        <Button variant="primary" block disabled={!valid} onClick={onContinue}>
          {continueLabel}
        </Button>
      </div>
    </>
  );
}

interface ChoiceCardProps {
  choice: Choice;
  chosen: boolean;
  multiple?: boolean;
  onChoose: () => void;
  /** In a radio group: 0 for the group's one Tab stop, -1 for the others. */
  tabIndex?: 0 | -1;
  children?: ReactNode;
}

/** A selection card: a real button, so Enter and Space choose it too. */
export function ChoiceCard({ choice, chosen, multiple, onChoose, tabIndex }: ChoiceCardProps) {
  return (
    <button
      type="button"
      role={multiple ? 'checkbox' : 'radio'}
      aria-checked={chosen}
      tabIndex={tabIndex}
      className={styles.card}
      onClick={onChoose}
    >
      <span className={`${styles.mark} ${multiple ? styles.markSquare : ''}`}>{chosen && <CheckGlyph />}</span>
      <span className={styles.cardText}>
        <span className={styles.cardTitle}>{choice.title}</span>
        {choice.sub && <span className={styles.cardSub}>{choice.sub}</span>}
      </span>
    </button>
  );
}

interface ChoiceListProps {
  label: string;
  choices: readonly Choice[];
  isChosen: (id: string) => boolean;
  onChoose: (id: string) => void;
  multiple?: boolean;
  columns?: 1 | 2;
  /** Drawn under the chosen card (an editor that belongs to it). */
  under?: (id: string) => ReactNode;
}

export function ChoiceList({ label, choices, isChosen, onChoose, multiple, columns = 1, under }: ChoiceListProps) {
  const chosenAt = choices.findIndex((c) => isChosen(c.id));
  return (
    <div
      role={multiple ? 'group' : 'radiogroup'}
      aria-label={label}
      className={columns === 2 ? styles.grid2 : styles.list}
      onKeyDown={multiple ? undefined : onRadioGroupKey}
    >
      {choices.map((c, i) => (
        <div key={c.id} className={styles.list}>
          <ChoiceCard
            choice={c}
            chosen={isChosen(c.id)}
            multiple={multiple}
            onChoose={() => onChoose(c.id)}
            tabIndex={multiple ? undefined : radioTabIndex(i, chosenAt)}
          />
          {isChosen(c.id) && under?.(c.id)}
        </div>
      ))}
    </div>
  );
}

interface AffixFieldProps {
  label: string;
  value: string;
  onChange: (v: string) => void;
  prefix?: string;
  suffix?: string;
  placeholder?: string;
  autoFocus?: boolean;
  hint?: ReactNode;
  maxLength?: number;
  inputMode?: 'decimal' | 'text';
}

/** A labelled field, with a symbol or unit beside the value when given. */
export function AffixField({
  label,
  value,
  onChange,
  prefix,
  suffix,
  placeholder,
  autoFocus,
  hint,
  maxLength,
  inputMode = 'decimal',
}: AffixFieldProps) {
  const id = useId();
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (autoFocus) ref.current?.focus();
  }, [autoFocus]);
  return (
    <div className={styles.fieldBlock}>
      <label htmlFor={id} className={styles.label}>
        {label}
      </label>
      <span className={styles.fieldRow}>
        {prefix && (
          <span className={styles.affix} aria-hidden="true">
            {prefix.trim()}
          </span>
        )}
        <input
          id={id}
          ref={ref}
          inputMode={inputMode}
          value={value}
          maxLength={maxLength}
          placeholder={placeholder}
          aria-describedby={hint !== undefined ? `${id}-hint` : undefined}
          onChange={(e) => onChange(e.target.value)}
        />
        {suffix && (
          <span className={styles.affix} aria-hidden="true">
            {suffix}
          </span>
        )}
      </span>
      {hint !== undefined && (
        <span id={`${id}-hint`} className={styles.hint} aria-live="polite">
          {hint}
        </span>
      )}
    </div>
  );
}

export function TextInput(props: {
  label: string;
  value: string;
  onChange: (v: string) => void;
  maxLength?: number;
  placeholder?: string;
  autoFocus?: boolean;
}) {
  return <AffixField {...props} inputMode="text" />;
}

/** A free-text answer under a choice, named for screen readers only. */
export function ExtraText({
  label,
  value,
  onChange,
  maxLength,
  placeholder,
  autoFocus,
}: {
  label: string;
  value: string;
  onChange: (v: string) => void;
  maxLength: number;
  placeholder: string;
  autoFocus?: boolean;
}) {
  return (
    <span className={styles.fieldRow}>
      <input
        aria-label={label}
        value={value}
        maxLength={maxLength}
        placeholder={placeholder}
        autoFocus={autoFocus}
        onChange={(e) => onChange(e.target.value)}
      />
    </span>
  );
}
