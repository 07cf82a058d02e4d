// The recent activity card: the six newest transactions; each opens the
// transaction sheet.
import type { Denom, TxnRow, Unit } from '../../features/context';
import { Glyph } from '../../features/icons';
import { categoryLabel } from '../../features/transactions/categories';
import { activityAmounts } from './figures';
import styles from './Overview.module.css';

export const RECENT_ROWS = 6;

export interface ActivityCardProps {
  rows: readonly TxnRow[];
  unit: Unit;
  denom: Denom;
  wastefulName: string;
  onOpen: (row: TxnRow) => void;
  /** opens the spending section; absent while it has no screen */
  onViewAll?: () => void;
  className?: string;
}

export function ActivityCard({
  rows,
  unit,
  denom,
  wastefulName,
  onOpen,
  onViewAll,
  className = '',
}: ActivityCardProps) {
  return (
    <section className={`${styles.card} ${className}`} aria-labelledby="recent-activity">
      <div className={styles.head}>
        <h2 className={styles.heading} id="recent-activity">
          Recent Activity
        </h2>
        {onViewAll && (
          <button type="button" className={styles.link} onClick={onViewAll}>
            View all
          </button>
        )}
      </div>
      <ul className={styles.rows}>
        {rows.map((r) => {
          const a = activityAmounts(r, unit, denom);
          const tile = a.income ? styles.rowGlyphIncome : r.code === 'b' ? styles.rowGlyphBtc : '';
          return (
            <li key={r.id}>
              <button type="button" className={styles.row} onClick={() => onOpen(r)}>
                <span className={`${styles.rowGlyph} ${tile}`}>
                  <Glyph name={r.icon} size={18} />
                </span>
                <span className={styles.rowMain}>
                  <span className={styles.rowName}>{r.merchant}</span>
                  <span className={styles.rowSub}>
                    {categoryLabel(r.code, wastefulName)} · {r.shortDate}
                  </span>
                </span>
                <span className={styles.rowAmounts}>
                  <span className={`${styles.rowLead} ${a.income ? styles.pos : ''}`}>{a.lead}</span>
                  <span className={`${styles.rowSecond} ${a.income ? styles.pos : ''}`}>{a.second}</span>
                </span>
              </button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
