// The spending card: the spending month in bitcoin and in money, split into
// the four spending categories.
import type { Denom, Unit, UserSummary } from '../../features/context';
import { EMPTY_SPENDING_LABEL, spendingCard } from './figures';
import { FigureText } from './FigureText';
import styles from './Overview.module.css';

export interface SpendingCardProps {
  summary: Pick<UserSummary, 'hasSpending' | 'spend' | 'spendSats' | 'spendMonthLabel'>;
  unit: Unit;
  denom: Denom;
  /** opens the spending section; absent while it has no screen */
  onOpenSpending?: () => void;
  className?: string;
}

export function SpendingCard({ summary, unit, denom, onOpenSpending, className = '' }: SpendingCardProps) {
  if (!summary.hasSpending) {
    return (
      <section className={`${styles.card} ${className}`} aria-label="Spending">
        <div className={styles.head}>
          <span className={styles.label}>{EMPTY_SPENDING_LABEL}</span>
        </div>
        <p className={styles.emptyText}>
          Start adding your spending to see
          <br />
          your month in Bitcoin terms.
        </p>
        {onOpenSpending && (
          <div className={styles.buttonRow}>
            <button
              type="button"
              className={`${styles.cardButton} ${styles.cardButtonPrimary}`}
              onClick={onOpenSpending}
            >
              Add spending
            </button>
          </div>
        )}
      </section>
    );
  }
  const c = spendingCard(summary, unit, denom);
  const btcLeads = c.lead === 'btc';
  return (
    <section className={`${styles.card} ${className}`} aria-label="Spending">
      <div className={styles.head}>
        <span className={styles.label}>{c.label}</span>
      </div>
      <div className={styles.spendFigure}>
        <div className={styles.lead} data-testid="spending-lead">
          {btcLeads ? <FigureText f={c.btc} /> : c.fiat}
          <span className={styles.spent}>spent</span>
        </div>
        <div className={styles.second} data-testid="spending-second">
          {btcLeads ? c.fiat : `${c.btc.value} ${c.btc.unit}`}
        </div>
      </div>
      <div
        className={styles.segBar}
        role="img"
        aria-label={c.segments.map((s) => `${s.label} ${Math.round(s.pct)}%`).join(', ')}
      >
        {c.segments.map((s) => (
          <div
            key={s.key}
            className={styles.seg}
            style={{ width: `${s.pct}%`, background: s.color }}
            data-seg={s.key}
          />
        ))}
      </div>
      <div className={styles.legend}>
        {c.segments.map((s) => (
          <span key={s.key} className={styles.legendItem}>
            <span className={styles.dot} style={{ background: s.color }} aria-hidden="true" />
            {s.label}
          </span>
        ))}
      </div>
      {onOpenSpending && (
        <div className={styles.buttonRow}>
          <button type="button" className={styles.cardButton} onClick={onOpenSpending}>
            View transactions
          </button>
        </div>
      )}
    </section>
  );
}
