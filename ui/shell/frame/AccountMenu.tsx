import { useEffect, useRef, type KeyboardEvent as ReactKeyboardEvent, type RefObject } from 'react';
import type { SectionKey } from '../../features/context';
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

  useEffect(() => {
    const first = ref.current?.querySelector<HTMLElement>('[role="menuitem"]');
    first?.focus();
    const onDown = (e: MouseEvent) => {
      const t = e.target as Node;
      if (ref.current?.contains(t) || anchor.current?.contains(t)) return;
      onClose();
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      onClose();
      anchor.current?.focus();
    };
    document.addEventListener('mousedown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [anchor, onClose]);

  const pick = (s: SectionKey) => {
    onClose();
    go(s);
  };

  // Arrow keys move between the two entries.
  const onKeyDown = (e: ReactKeyboardEvent) => {
    if (e.key !== 'ArrowDown' && e.key !== 'ArrowUp') return;
    e.preventDefault();
    const items = Array.from(ref.current?.querySelectorAll<HTMLElement>('[role="menuitem"]') ?? []);
    const i = items.indexOf(document.activeElement as HTMLElement);
    const next = items[(i + (e.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length];
    next?.focus();
  };

  return (
    <div ref={ref} className={styles.menu} role="menu" aria-label="Account" onKeyDown={onKeyDown}>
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
