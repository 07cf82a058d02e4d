// The Net Worth Workbook card: the wallet and the largest accounts, each in
// money and in bitcoin, and the net worth over all of them.
import type { Denom, Unit } from '../../features/context';
import { workbookAmounts, type WorkbookRow } from './figures';
import styles from './Overview.module.css';

export interface WorkbookCardProps {
  rows: readonly WorkbookRow[];
  netWorthUsd: number;
  unit: Unit;
  denom: Denom;
  /** opens the finances section; absent while it has no screen */
  onOpenFinances?: () => void;
  className?: string;
}

function Amounts({ usd, unit, denom }: { usd: number; unit: Unit; denom: Denom }) {
  const a = workbookAmounts(usd, unit, denom);
  return (
    <span className={styles.rowAmounts}>
      <span className={styles.rowLead}>{a.lead}</span>
      <span className={styles.rowSecond}>{a.second}</span>
    </span>
  );
}

export function WorkbookCard({ rows, netWorthUsd, unit, denom, onOpenFinances, className = '' }: WorkbookCardProps) {
  return (
    <section className={`${styles.card} ${className}`} aria-labelledby="workbook-heading">
      <div className={styles.head}>
        <h2 className={styles.heading} id="workbook-heading">
          Net Worth Workbook
        </h2>
        {onOpenFinances && (
          <button type="button" className={styles.link} onClick={onOpenFinances}>
            Open Finances
          </button>
        )}
      </div>
      {rows.length === 0 ? (
        onOpenFinances && (
          <button type="button" className={styles.addRow} onClick={onOpenFinances}>
            + Add your accounts
          </button>
        )
      ) : (
        <ul className={styles.rows}>
          {rows.map((r) => (
            <li key={r.key}>
              <div className={styles.row}>
                <span
                  className={`${styles.dot} ${r.live ? styles.pulse : ''}`}
                  style={r.live ? { color: r.color } : { background: r.color }}
                  aria-hidden="true"
                />
                <span className={styles.rowMain}>
                  <span className={styles.rowName}>{r.name}</span>
                </span>
                <Amounts usd={r.usd} unit={unit} denom={denom} />
              </div>
            </li>
          ))}
        </ul>
      )}
      <div className={styles.totalRow}>
        <span className={styles.rowMain}>
          <span className={styles.rowName}>Net Worth</span>
        </span>
        <Amounts usd={netWorthUsd} unit={unit} denom={denom} />
      </div>
    </section>
  );
}
