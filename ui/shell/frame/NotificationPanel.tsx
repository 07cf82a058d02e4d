import type { ModalKey, NotificationItem, NotificationTone } from '../../features/context';
import { Sheet } from '../../features/ui';
import { groupItems } from '../notifications';
import { Glyph } from './glyphs';
import styles from './NotificationPanel.module.css';

const TONES: Record<NotificationTone, { bg: string; fg: string }> = {
  neutral: { bg: 'var(--paper-2)', fg: 'var(--ink-2)' },
  btc: { bg: 'var(--btc-wash)', fg: 'var(--btc-ink)' },
  pos: { bg: 'var(--pos-wash)', fg: 'var(--pos)' },
  dark: { bg: 'var(--night)', fg: 'var(--btc)' },
};

export interface NotificationPanelProps {
  open: boolean;
  onClose: () => void;
  items: NotificationItem[];
  unread: number;
  markRead: (id: string) => void;
  markAll: () => void;
  /** Opens the window an item leads to. */
  openWindow: (key: ModalKey) => void;
}

export function NotificationPanel({
  open,
  onClose,
  items,
  unread,
  markRead,
  markAll,
  openWindow,
}: NotificationPanelProps) {
  return (
    <Sheet
      open={open}
      onClose={onClose}
      title={
        <>
          Notifications
          {unread > 0 && <span className={styles.count}> · {unread}</span>}
        </>
      }
    >
      {unread > 0 && (
        <button type="button" className={styles.markAll} onClick={markAll}>
          Mark all read
        </button>
      )}
      {items.length === 0 ? (
        <div className={styles.empty}>
          <span className={styles.emptyIcon}>
            <Glyph name="bell" size={22} />
          </span>
          <p>No notifications yet</p>
        </div>
      ) : (
        groupItems(items).map((g) => (
          <section key={g.group} className={styles.group} aria-label={g.group}>
            <h3 className={styles.groupName}>{g.group.toUpperCase()}</h3>
            <ul className={styles.list}>
              {g.items.map((it) => (
                <li key={it.id}>
                  <button
                    type="button"
                    className={`${styles.row} ${it.read ? '' : styles.unread}`}
                    onClick={() => {
                      markRead(it.id);
                      if (it.opens) openWindow(it.opens);
                    }}
                  >
                    <span
                      className={styles.tile}
                      style={{ background: TONES[it.tone].bg, color: TONES[it.tone].fg }}
                      aria-hidden="true"
                    >
                      <ToneIcon icon={it.icon} />
                    </span>
                    <span className={styles.text}>
                      <span className={styles.titleLine}>
                        <span className={it.read ? styles.itemTitle : styles.itemTitleUnread}>{it.title}</span>
                        <span className={styles.time}>{it.time}</span>
                      </span>
                      <span className={styles.body}>{it.body}</span>
                      {it.cta && <span className={styles.cta}>{it.cta} →</span>}
                    </span>
                    {!it.read && <span className={styles.dot} aria-label="Unread" />}
                  </button>
                </li>
              ))}
            </ul>
          </section>
        ))
      )}
    </Sheet>
  );
}

const ICON_PATHS: Record<NotificationItem['icon'], string> = {
  received: 'M12 4v12M6 10l6 6 6-6M5 20h14',
  card: 'M3 7h18v11H3zM3 11h18',
  goal: 'M12 4a8 8 0 1 0 0 16 8 8 0 0 0 0-16zm0 4a4 4 0 1 0 0 8 4 4 0 0 0 0-8z',
  flag: 'M6 21V4M6 4h11l-2 4 2 4H6',
  weekly: 'M4 6h16v14H4zM4 10h16M9 3v4M15 3v4',
  up: 'M5 16l5-5 4 4 6-7M14 8h6v6',
  bolt: 'M13 3L5 14h6l-1 7 8-11h-6z',
  list: 'M8 6h12M8 12h12M8 18h12M4 6h.01M4 12h.01M4 18h.01',
};

function ToneIcon({ icon }: { icon: NotificationItem['icon'] }) {
  return (
    <svg
      width="18"
      height="18"
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.8"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d={ICON_PATHS[icon]} />
    </svg>
  );
}
