import { useId, type ReactNode, type Ref } from 'react';
import styles from './ChoiceButton.module.css';

export interface ChoiceButtonProps {
  glyph: ReactNode;
  title: string;
  /** The line under the title; read as the button's description. */
  description: string;
  disabled?: boolean;
  busy?: boolean;
  onClick?: () => void;
  buttonRef?: Ref<HTMLButtonElement>;
}

/** A card-like choice in a window: a glyph, a title and a line under it. */
export function ChoiceButton({ glyph, title, description, disabled, busy, onClick, buttonRef }: ChoiceButtonProps) {
  const descId = useId();
  return (
    <button
      ref={buttonRef}
      type="button"
      className={styles.choice}
      disabled={disabled}
      aria-busy={busy || undefined}
      aria-describedby={descId}
      onClick={onClick}
    >
      <span className={styles.glyph} aria-hidden="true">
        {glyph}
      </span>
      <span className={styles.text}>
        <span className={styles.title}>{title}</span>
        <span id={descId} className={styles.desc}>
          {description}
        </span>
      </span>
    </button>
  );
}
