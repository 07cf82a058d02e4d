// The bar above every step but the first, the pause and the last.
import type { SegmentState } from './steps';
import styles from './Onboarding.module.css';

interface TopBarProps {
  segments: SegmentState[] | null;
  backDisabled: boolean;
  onBack: () => void;
  onSkip?: () => void;
  scrolled: boolean;
}

export function TopBar({ segments, backDisabled, onBack, onSkip, scrolled }: TopBarProps) {
  const done = segments?.filter((s) => s === 'done').length ?? 0;
  return (
    <header className={`${styles.topbar} ${scrolled ? styles.topbarScrolled : ''}`}>
      <button type="button" className={styles.back} aria-label="Back" disabled={backDisabled} onClick={onBack}>
        <svg width="20" height="20" viewBox="0 0 20 20" aria-hidden="true" focusable="false">
          <path
            d="M12.5 4.5 7 10l5.5 5.5"
            fill="none"
            stroke="currentColor"
            strokeWidth="2"
            strokeLinecap="round"
            strokeLinejoin="round"
          />
        </svg>
      </button>
      {segments ? (
        <div
          className={styles.segments}
          role="progressbar"
          aria-label="Progress"
          aria-valuemin={0}
          aria-valuemax={segments.length}
          aria-valuenow={done + 1}
        >
          {segments.map((s, i) => (
            <span
              key={i}
              className={`${styles.segment} ${s === 'done' ? styles.segmentDone : s === 'current' ? styles.segmentCurrent : ''}`}
            />
          ))}
        </div>
      ) : (
        <span />
      )}
      {onSkip ? (
        <button type="button" className={styles.skip} onClick={onSkip}>
          Skip
        </button>
      ) : (
        <span />
      )}
    </header>
  );
}
