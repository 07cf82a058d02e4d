// The ring that fills while a wallet scan runs.
import styles from './ScanRing.module.css';

const R = 30;
const CIRCUMFERENCE = 2 * Math.PI * R;

/**
 * `fraction` of the ring drawn. With a `label` it is the screen's progress bar;
 * without, a picture beside a progress line that speaks for it.
 */
export function ScanRing({ fraction, label, className }: { fraction: number; label?: string; className?: string }) {
  const role = label
    ? {
        role: 'progressbar',
        'aria-label': label,
        'aria-valuemin': 0,
        'aria-valuemax': 100,
        'aria-valuenow': Math.round(fraction * 100),
      }
    : { 'aria-hidden': true, focusable: false };
  return (
    <svg width={80} height={80} viewBox="0 0 80 80" className={className} {...role}>
      <circle cx={40} cy={40} r={R} className={styles.track} strokeWidth={6} fill="none" />
      <circle
        cx={40}
        cy={40}
        r={R}
        className={styles.fill}
        strokeWidth={6}
        fill="none"
        strokeLinecap="round"
        strokeDasharray={CIRCUMFERENCE}
        strokeDashoffset={CIRCUMFERENCE * (1 - fraction)}
        transform="rotate(-90 40 40)"
      />
    </svg>
  );
}
