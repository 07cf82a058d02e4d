// The profile section: the passport, member since, the way to settings, and
// the achievements with the notice of a newly earned one.
import { useRef, useState } from 'react';
import { useDataViews, useNavigation } from '../../features/context';
import { ACHIEVEMENT_FILE_NAME } from '../../features/share';
import { dismissAchievements } from '../achievements';
import { Glyph } from '../frame/glyphs';
import { Group, NavRow, Row, Section } from '../settings/Rows';
import { AchievementGrid, UnlockedCard } from './Achievements';
import { PassportActions } from './PassportActions';
import { PassportCard } from './PassportCard';
import { memberSinceText, readPassportTheme, writePassportTheme, type PassportTheme } from './rules';
import { useCardImage } from './useCardImage';
import styles from './Profile.module.css';

function localStore(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

export function ProfileScreen() {
  const { data, userName, userInitial, userLoading } = useDataViews();
  const { go } = useNavigation();
  const [theme, setTheme] = useState<PassportTheme>(() => readPassportTheme(localStore()));
  const [dismissed, setDismissed] = useState(false);
  const passport = useRef<HTMLDivElement>(null);
  const unlockedCard = useRef<HTMLDivElement>(null);
  const achievementImage = useCardImage(unlockedCard, ACHIEVEMENT_FILE_NAME);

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
  };

  return (
    <div className={styles.screen}>
      <div className={styles.left}>
        <PassportCard
          theme={theme}
          onToggleTheme={toggleTheme}
          loading={userLoading}
          name={userName}
          initial={userInitial}
          memberSince={memberSince}
          achievementCount={data.achievements.count}
          cardRef={passport}
        />
        <PassportActions card={passport} />
        <Group label="Account">
          <Row title="Member since" value={memberSince} />
        </Group>
        <Group>
          <NavRow icon={<Glyph name="settings" size={18} />} title="Settings" onClick={() => go('settings')} />
        </Group>
      </div>

      <div className={styles.right}>
        {newest && (
          <UnlockedCard
            def={newest}
            displayName={userName}
            onDismiss={dismiss}
            cardRef={unlockedCard}
            actions={
              <button
                type="button"
                className={styles.ghostButton}
                onClick={achievementImage.save}
                disabled={achievementImage.busy}
                aria-busy={achievementImage.busy || undefined}
              >
                Share
              </button>
            }
            report={achievementImage.report}
          />
        )}
        <Section label="Achievements">
          <AchievementGrid achievements={data.achievements} loading={data.loading} balanceBtc={data.holdingsBtc} />
        </Section>
      </div>
    </div>
  );
}
