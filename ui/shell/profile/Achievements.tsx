// The "Achievement unlocked" card and the grid of the four badges.
import type { ReactNode, Ref } from 'react';
import type { AchievementDef, AchievementsResult } from '../../features/context';
import { productSite } from '../../platform/config';
import { wholeCoinerPct } from '../achievements';
import { unlockedText } from './rules';
import styles from './Profile.module.css';

export interface UnlockedCardProps {
  def: AchievementDef;
  displayName: string;
  onDismiss: () => void;
  /** Further buttons beside "Dismiss". */
  actions?: ReactNode;
  /** How the last of those actions went, on one line under them. */
  report?: string;
  cardRef?: Ref<HTMLDivElement>;
}

export function UnlockedCard({ def, displayName, onDismiss, actions, report, cardRef }: UnlockedCardProps) {
  return (
    <section className={styles.unlocked} aria-label="Achievement unlocked">
      <div ref={cardRef} className={styles.unlockedCard}>
        <span className={styles.unlockedKicker}>Achievement unlocked</span>
        <div className={styles.unlockedBody}>
          <span className={styles.unlockedIcon} aria-hidden="true">
            {def.icon}
          </span>
          <div>
            <p className={styles.unlockedTitle}>{def.title}</p>
            <p className={styles.unlockedText}>{def.description}</p>
          </div>
        </div>
        <p className={styles.unlockedFoot}>{`${displayName ? `${displayName} ` : ''}on Vantrel · ${productSite()}`}</p>
      </div>
      <div className={styles.unlockedActions}>
        {actions}
        <button type="button" className={styles.ghostButton} onClick={onDismiss}>
          Dismiss
        </button>
      </div>
      {report !== undefined && (
        <p className={styles.report} role="status" aria-live="polite">
          {report}
        </p>
      )}
    </section>
  );
}

export function AchievementGrid({
  achievements,
  loading,
  balanceBtc,
}: {
  achievements: AchievementsResult;
  loading: boolean;
  balanceBtc: number;
}) {
  if (loading || achievements.defs.length === 0) {
    return (
      <p className={styles.muted} role="status">
        Loading your achievements…
      </p>
    );
  }
  return (
    <ul className={styles.grid}>
      {achievements.defs.map((def) => {
        const got = achievements.unlocked[def.key];
        if (got) {
          return (
            <li key={def.key} className={styles.tile}>
              <span className={`${styles.tileIcon} ${styles.earned}`} aria-hidden="true">
                {def.icon}
              </span>
              <span className={styles.tileTitle}>{def.title}</span>
              <span className={styles.tileEarned}>{unlockedText(got.unlocked_at)}</span>
            </li>
          );
        }
        const pct = def.key === 'whole_coiner' ? wholeCoinerPct(balanceBtc) : null;
        return (
          <li key={def.key} className={`${styles.tile} ${styles.locked}`}>
            <span className={styles.tileIcon} aria-hidden="true">
              🔒
            </span>
            <span className={styles.tileTitle}>
              {def.title}
              <span className="visually-hidden"> (locked)</span>
            </span>
            <span className={styles.tileText}>{def.description}</span>
            {pct !== null && (
              <span className={styles.progress}>
                <span
                  className={styles.bar}
                  role="progressbar"
                  aria-label={`${def.title} progress`}
                  aria-valuemin={0}
                  aria-valuemax={100}
                  aria-valuenow={pct}
                >
                  <span style={{ width: `${Math.max(0, pct)}%` }} />
                </span>
                <span className={styles.pct}>{`${pct}%`}</span>
              </span>
            )}
          </li>
        );
      })}
    </ul>
  );
}
