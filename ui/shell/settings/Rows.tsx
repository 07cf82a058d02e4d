// The building blocks of the settings list: a group, a row that leads
// somewhere, a row with a control, and the two kinds of switch.
import { useId, type ReactNode } from 'react';
import { Spinner } from '../../features/ui';
import styles from './Settings.module.css';

/** Content under a small label, drawn in capitals (named in sentence case for readers). */
export function Section({ label, children }: { label: string; children: ReactNode }) {
  const id = useId();
  return (
    <section className={styles.group} aria-labelledby={id}>
      <h2 id={id} className={styles.groupLabel}>
        {label}
      </h2>
      {children}
    </section>
  );
}

/** A card of rows, under a label when it has one. */
export function Group({ label, children }: { label?: string; children: ReactNode }) {
  const card = <div className={styles.card}>{children}</div>;
  return label ? <Section label={label}>{card}</Section> : card;
}

function Text({ title, sub, subTone }: { title: ReactNode; sub?: ReactNode; subTone?: 'error' | 'ok' }) {
  return (
    <span className={styles.text}>
      <span className={styles.title}>{title}</span>
      {sub && (
        <span className={`${styles.sub} ${subTone ? styles[subTone] : ''}`} aria-live={subTone ? 'polite' : undefined}>
          {sub}
        </span>
      )}
    </span>
  );
}

export function Chevron({ left }: { left?: boolean }) {
  return (
    <svg className={styles.chevron} width="16" height="16" viewBox="0 0 16 16" aria-hidden="true" focusable="false">
      <path
        d={left ? 'M10 3.5 5.5 8l4.5 4.5' : 'M6 3.5 10.5 8 6 12.5'}
        fill="none"
        stroke="currentColor"
        strokeWidth="1.7"
        strokeLinecap="round"
        strokeLinejoin="round"
      />
    </svg>
  );
}

export interface NavRowProps {
  /** A small glyph before the title. */
  icon?: ReactNode;
  title: ReactNode;
  sub?: ReactNode;
  subTone?: 'error' | 'ok';
  value?: ReactNode;
  onClick: () => void;
  /** Shows a spinner instead of the chevron and ignores clicks. */
  busy?: boolean;
  chevron?: boolean;
  danger?: boolean;
}

/** A row that opens something: the whole row is the button. */
export function NavRow({ icon, title, sub, subTone, value, onClick, busy, chevron = true, danger }: NavRowProps) {
  return (
    <button
      type="button"
      className={`${styles.row} ${styles.navRow} ${danger ? styles.danger : ''}`}
      onClick={() => {
        if (!busy) onClick();
      }}
      aria-busy={busy || undefined}
      aria-disabled={busy || undefined}
    >
      {icon && (
        <span className={styles.icon} aria-hidden="true">
          {icon}
        </span>
      )}
      <Text title={title} sub={sub} subTone={subTone} />
      {value && <span className={styles.value}>{value}</span>}
      {busy ? <Spinner size={16} /> : chevron && <Chevron />}
    </button>
  );
}

/**
 * A row whose right side is a control of its own. `wide` controls (two-way
 * switches, lists) move under the text on narrow screens; `stack` puts the
 * control under the text always.
 */
export function Row({
  title,
  sub,
  value,
  children,
  stack,
  wide,
}: {
  title: ReactNode;
  sub?: ReactNode;
  value?: ReactNode;
  children?: ReactNode;
  stack?: boolean;
  wide?: boolean;
}) {
  return (
    <div className={`${styles.row} ${stack ? styles.stack : ''} ${wide ? styles.wide : ''}`}>
      <Text title={title} sub={sub} />
      {value && <span className={styles.value}>{value}</span>}
      {children && <div className={styles.control}>{children}</div>}
    </div>
  );
}

/** An on/off switch. */
export function Switch({
  checked,
  onChange,
  label,
}: {
  checked: boolean;
  onChange: (on: boolean) => void;
  label: string;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-label={label}
      className={`${styles.switch} ${checked ? styles.on : ''}`}
      onClick={() => onChange(!checked)}
    >
      <span className={styles.knob} />
    </button>
  );
}

/** A two-way switch: one of two labelled choices. */
export function Segmented<T extends string>({
  value,
  options,
  onChange,
  label,
}: {
  value: T;
  options: readonly { value: T; label: string }[];
  onChange: (v: T) => void;
  label: string;
}) {
  return (
    <div className={styles.segmented} role="group" aria-label={label}>
      {options.map((o) => (
        <button
          key={o.value}
          type="button"
          aria-pressed={o.value === value}
          className={o.value === value ? styles.segOn : ''}
          onClick={() => {
            if (o.value !== value) onChange(o.value);
          }}
        >
          {o.label}
        </button>
      ))}
    </div>
  );
}
