// The profile section: the passport, member since, the way to settings, and
// the achievements with the notice of a newly earned one.
import { useState } from 'react';
import { useShell } from '../../features/context';
import { dismissAchievements } from '../achievements';
import { Glyph } from '../frame/glyphs';
import { Chevron } from '../settings/Rows';
import { AchievementGrid, UnlockedCard } from './Achievements';
import { PassportCard } from './PassportCard';
import { memberSinceText, readPassportTheme, writePassportTheme, type PassportTheme } from './rules';
import styles from './Profile.module.css';

function localStore(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

export function ProfileScreen() {
  const { data, userName, userInitial, userLoading, go } = useShell();
  const [theme, setTheme] = useState<PassportTheme>(() => readPassportTheme(localStore()));
  const [dismissed, setDismissed] = useState(false);

  const memberSince = memberSinceText(data.memberSince);
  const newest = dismissed ? undefined : data.achievements.newlyUnlocked[0];

  const toggleTheme = () => {
    const next = theme === 'dark' ? 'light' : 'dark';
    writePassportTheme(localStore(), next);
    setTheme(next);
  };

  const dismiss = () => {
    setDismissed(true);
    dismissAchievements(localStore());
    data.refetch();
  };

  return (
    <div className={styles.screen}>
      <div className={styles.left}>
        <PassportCard
          theme={theme} onToggleTheme={toggleTheme} loading={userLoading} name={userName} initial={userInitial}
          memberSince={memberSince} achievementCount={data.achievements.count}
        />
        <section className={styles.section} aria-labelledby="profile-account">
          <h2 id="profile-account" className={styles.label}>ACCOUNT</h2>
          <div className={styles.card}>
            <div className={styles.row}>
              <span className={styles.rowTitle}>Member since</span>
              <span className={styles.rowValue}>{memberSince}</span>
            </div>
          </div>
        </section>
        <div className={styles.card}>
          <button type="button" className={`${styles.row} ${styles.rowButton}`} onClick={() => go('settings')}>
            <span className={styles.rowIcon}><Glyph name="settings" size={18} /></span>
            <span className={styles.rowTitle}>Settings</span>
            <Chevron />
          </button>
        </div>
      </div>

      <div className={styles.right}>
        {newest && <UnlockedCard def={newest} displayName={userName} onDismiss={dismiss} />}
        <section className={styles.section} aria-labelledby="profile-achievements">
          <h2 id="profile-achievements" className={styles.label}>ACHIEVEMENTS</h2>
          <AchievementGrid achievements={data.achievements} loading={data.loading} balanceBtc={data.holdingsBtc} />
        </section>
      </div>
    </div>
  );
}
