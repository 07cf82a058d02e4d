// The primary goal card: how far the goal is, when it is reached at its pace,
// and how many days this month's watched spending costs it.
import type { GoalView } from '../../features/context';
import { daysSlower, goalProgress, paceText, percentShown } from '../../features/goals/progress';
import { useShownAfter } from '../../features/ui';
import { ChevronGlyph, TargetGlyph } from './glyphs';
import styles from './Overview.module.css';

const BAR_DELAY_MS = 160;

export interface GoalCardProps {
  goal: GoalView;
  /** the spending month's total in the watched category, US dollars */
  wastefulUsd: number;
  wastefulName: string;
  /** opens the goals section; absent while it has no screen */
  onOpenGoals?: () => void;
  className?: string;
}

export function GoalCard({ goal, wastefulUsd, wastefulName, onOpenGoals, className = '' }: GoalCardProps) {
  const progress = goalProgress(goal);
  const pct = percentShown(progress.pct);
  const slower = daysSlower(goal, wastefulUsd);
  const grown = useShownAfter(BAR_DELAY_MS);
  const body = (
    <>
      <span className={styles.head}>
        <span className={styles.label}>
          <TargetGlyph />
          PRIMARY GOAL
        </span>
      </span>
      <span className={styles.goalRow}>
        <span className={styles.goalName}>{goal.name}</span>
        <span className={styles.goalPct} data-testid="goal-pct">{`${pct}%`}</span>
      </span>
      <span className={styles.goalTrack} aria-hidden="true">
        <span className={styles.goalFill} style={{ width: `${grown ? Math.min(100, Math.max(0, pct)) : 0}%` }} />
      </span>
      <span className={styles.pace} data-testid="goal-pace">
        {paceText(progress.months)}
        {slower > 0 && (
          <>
            {' · '}
            <b>{slower}d slower</b>
            {' from '}
            {wastefulName || 'Wasteful'}
          </>
        )}
      </span>
      {onOpenGoals && (
        <span className={styles.goalFooter}>
          View goals
          <ChevronGlyph />
        </span>
      )}
    </>
  );
  return onOpenGoals ? (
    <button type="button" className={`${styles.card} ${styles.goalCard} ${className}`} onClick={onOpenGoals}>
      {body}
    </button>
  ) : (
    <section className={`${styles.card} ${className}`} aria-label={`Primary goal: ${goal.name}`}>
      {body}
    </section>
  );
}
