// The passport: who the user is on Vantrel, never what they hold.
import type { Ref } from 'react';
import { NOT_IN_IMAGE } from '../../features/share';
import { productSite } from '../../platform/config';
import type { PassportTheme } from './rules';
import styles from './Passport.module.css';

export interface PassportCardProps {
  theme: PassportTheme;
  onToggleTheme: () => void;
  loading: boolean;
  name: string;
  initial: string;
  memberSince: string;
  achievementCount: number;
  /** The card element, for turning it into an image. */
  cardRef?: Ref<HTMLDivElement>;
}

export function PassportCard({
  theme,
  onToggleTheme,
  loading,
  name,
  initial,
  memberSince,
  achievementCount,
  cardRef,
}: PassportCardProps) {
  return (
    <div ref={cardRef} className={`${styles.passport} ${theme === 'dark' ? styles.dark : ''}`} data-theme={theme}>
      <span className={styles.glow} aria-hidden="true" />
      <div className={styles.top}>
        <span className={styles.kicker}>VANTREL PASSPORT</span>
        <button
          type="button"
          className={styles.themeButton}
          onClick={onToggleTheme}
          aria-label="Toggle passport theme"
          title="Toggle passport theme"
          {...{ [NOT_IN_IMAGE]: '' }}
        >
          <svg
            width="16"
            height="16"
            viewBox="0 0 24 24"
            fill="none"
            stroke="currentColor"
            strokeWidth="1.8"
            strokeLinecap="round"
            strokeLinejoin="round"
            aria-hidden="true"
            focusable="false"
          >
            {theme === 'dark' ? (
              <>
                <circle cx="12" cy="12" r="4" />
                <path d="M12 2.5v2M12 19.5v2M2.5 12h2M19.5 12h2M5.3 5.3l1.4 1.4M17.3 17.3l1.4 1.4M5.3 18.7l1.4-1.4M17.3 6.7l1.4-1.4" />
              </>
            ) : (
              <path d="M20 14.5A8 8 0 0 1 9.5 4a8 8 0 1 0 10.5 10.5z" />
            )}
          </svg>
        </button>
      </div>

      <div className={styles.who}>
        <span className={styles.initial} aria-hidden="true">
          {initial}
        </span>
        <div className={styles.names}>
          {loading ? (
            <span className={styles.namePlaceholder} aria-label="Loading" />
          ) : (
            <span className={styles.name}>{name}</span>
          )}
          <span className={styles.role}>Bitcoin holder</span>
        </div>
      </div>

      <dl className={styles.facts}>
        <div>
          <dt>MEMBER SINCE</dt>
          <dd>{memberSince}</dd>
        </div>
        <div>
          <dt>ACHIEVEMENTS</dt>
          <dd>{`${achievementCount} unlocked`}</dd>
        </div>
      </dl>

      <div className={styles.footer}>
        <img src="/icon-davu-vorad-mark.svg" width={18} height={18} alt="" />
        <span className={styles.site}>{productSite()}</span>
        <span className={styles.tagline}>
          Your Financial Life, in <span className={styles.accent}>Bitcoin</span>
        </span>
      </div>
    </div>
  );
}
