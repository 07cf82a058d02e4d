import { useRef, type RefObject } from 'react';
import type { SectionKey } from '../../features/context';
import { moveMenuFocus, useMenuDismiss } from '../../features/ui';
import { Avatar } from './Avatar';
import styles from './AccountMenu.module.css';

export interface AccountMenuProps {
  anchor: RefObject<HTMLButtonElement | null>;
  userName: string;
  userInitial: string;
  onClose: () => void;
  go: (s: SectionKey) => void;
}

/** The avatar's menu; a press outside it or Escape closes it. */
export function AccountMenu({ anchor, userName, userInitial, onClose, go }: AccountMenuProps) {
  const ref = useRef<HTMLDivElement>(null);

  useMenuDismiss(ref, anchor, onClose);

  const pick = (s: SectionKey) => {
    onClose();
    go(s);
  };

  return (
    <div
      ref={ref}
      className={styles.menu}
      role="menu"
      aria-label="Account"
      onKeyDown={(e) => moveMenuFocus(e, ref.current)}
    >
      <div className={styles.who}>
        <Avatar initial={userInitial} size={40} />
        <div className={styles.whoText}>
          <div className={styles.name}>{userName}</div>
          <button type="button" role="menuitem" className={styles.link} onClick={() => pick('profile')}>
            Manage account
          </button>
        </div>
      </div>
      <hr className={styles.divider} />
      <button type="button" role="menuitem" className={styles.entry} onClick={() => pick('settings')}>
        Settings
      </button>
    </div>
  );
}
