import styles from './Avatar.module.css';

/** Round avatar with the user's initial; empty while loading. */
export function Avatar({ initial, size = 36 }: { initial: string; size?: number }) {
  return (
    <span
      className={styles.avatar}
      style={{ width: size, height: size, fontSize: Math.round(size * 0.42) }}
      aria-hidden="true"
    >
      {initial}
    </span>
  );
}

/** Unread count on a nav entry; nothing at 0. */
export function Badge({ count, className }: { count: number; className?: string }) {
  if (count <= 0) return null;
  return (
    <span className={`${styles.badge} ${className ?? ''}`} aria-label={`${count} unread`}>
      {count}
    </span>
  );
}
