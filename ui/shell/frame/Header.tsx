import { useRef, useState } from 'react';
import type { SectionKey } from '../../features/context';
import { AccountMenu } from './AccountMenu';
import { Avatar, Badge } from './Avatar';
import { Glyph } from './glyphs';
import { PricePill } from './PriceFigures';
import styles from './Header.module.css';

export interface HeaderProps {
  title: string;
  subtitle: string;
  scrolled: boolean;
  unread: number;
  openNotifs: () => void;
  go: (s: SectionKey) => void;
  userLoading: boolean;
  userName: string;
  userInitial: string;
  currency: string;
}

export function Header({
  title,
  subtitle,
  scrolled,
  unread,
  openNotifs,
  go,
  userLoading,
  userName,
  userInitial,
  currency,
}: HeaderProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const avatarRef = useRef<HTMLButtonElement>(null);
  return (
    <header className={`${styles.header} ${scrolled ? styles.scrolled : ''}`} data-scrolled={scrolled || undefined}>
      <div className={styles.titles}>
        <h1 className={styles.title}>{title}</h1>
        <p className={styles.subtitle}>{subtitle}</p>
      </div>
      <div className={styles.tools}>
        <div className={styles.pill}>
          <PricePill currency={currency} />
        </div>
        <button
          type="button"
          className={styles.round}
          aria-label="Notifications"
          title="Notifications"
          onClick={openNotifs}
        >
          <Glyph name="bell" size={19} />
          <Badge count={unread} className={styles.badge} />
        </button>
        <div className={styles.menuAnchor}>
          <button
            ref={avatarRef}
            type="button"
            className={styles.avatarButton}
            aria-label="Account"
            aria-haspopup="menu"
            aria-expanded={menuOpen}
            onClick={() => setMenuOpen((o) => !o)}
          >
            <Avatar initial={userLoading ? '' : userInitial} size={38} />
          </button>
          {menuOpen && (
            <AccountMenu
              anchor={avatarRef}
              userName={userName}
              userInitial={userInitial}
              onClose={() => setMenuOpen(false)}
              go={go}
            />
          )}
        </div>
      </div>
    </header>
  );
}
