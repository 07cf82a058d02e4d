import type { SectionKey } from '../../features/context';
import { SIDEBAR_MAIN } from '../sections';
import { Avatar, Badge } from './Avatar';
import { Glyph } from './glyphs';
import { PlaceholderBar, PriceLine } from './PriceFigures';
import styles from './Sidebar.module.css';

export interface SidebarProps {
  route: SectionKey;
  go: (s: SectionKey) => void;
  unread: number;
  openNotifs: () => void;
  userLoading: boolean;
  userName: string;
  userInitial: string;
  currency: string;
}

export function Sidebar({ route, go, unread, openNotifs, userLoading, userName, userInitial, currency }: SidebarProps) {
  const item = (key: SectionKey, label: string) => (
    <li key={key}>
      <button
        type="button"
        className={`${styles.item} ${route === key ? styles.active : ''}`}
        aria-current={route === key ? 'page' : undefined}
        title={label}
        onClick={() => go(key)}
      >
        <Glyph name={key} />
        <span className={styles.label}>{label}</span>
      </button>
    </li>
  );

  return (
    <aside className={styles.sidebar} aria-label="Sidebar">
      <button type="button" className={styles.brand} title="Overview" onClick={() => go('overview')}>
        <img src="/icon-davu-vorad-mark.svg" width={20} height={20} alt="" />
        <span className={styles.brandName}>Vantrel</span>
      </button>

      <nav aria-label="Main">
        <ul className={styles.list}>{SIDEBAR_MAIN.map((e) => item(e.key, e.label))}</ul>
      </nav>

      <div className={styles.spacer} />

      <nav aria-label="More">
        <ul className={styles.list}>
          <li>
            <button type="button" className={styles.item} title="Notifications" onClick={openNotifs}>
              <span className={styles.glyphWrap}>
                <Glyph name="bell" />
                <Badge count={unread} className={styles.cornerBadge} />
              </span>
              <span className={styles.label}>Notifications</span>
              <Badge count={unread} className={styles.inlineBadge} />
            </button>
          </li>
          {item('support', 'Contact Support')}
          {item('settings', 'Settings')}
        </ul>
      </nav>

      <div className={styles.price}>
        <PriceLine currency={currency} />
      </div>

      <button
        type="button"
        className={`${styles.user} ${route === 'profile' ? styles.active : ''}`}
        title={userName || 'Profile'}
        // the name begins with what is written on the button, as speech input expects
        aria-label={userName ? `${userName}, profile` : 'Profile'}
        onClick={() => go('profile')}
      >
        {userLoading ? <span className={styles.avatarPlaceholder} /> : <Avatar initial={userInitial} size={34} />}
        <span className={styles.userName}>{userLoading ? <PlaceholderBar width={90} /> : userName}</span>
      </button>
    </aside>
  );
}
