import type { ReactNode } from 'react';
import styles from './Notice.module.css';

/** A boxed message: "warning" for failures (announced at once), "success" for outcomes. */
export function Notice({ tone = 'warning', children }: { tone?: 'warning' | 'success' | 'info'; children: ReactNode }) {
  return (
    <div className={`${styles.notice} ${styles[tone]}`} role={tone === 'warning' ? 'alert' : 'status'}>
      {children}
    </div>
  );
}
