// The accumulation card: bitcoin bought in each of the last six months.
import { fmtMonthYear } from '../../data/dates';
import type { MonthBuys, Unit } from '../../features/context';
import { fmtSats } from '../../market/currency';
import { useShownAfter } from '../../features/ui';
import { accumulationMonths, accumulationTexts, barHeights } from './figures';
import { ArrowUpGlyph } from './glyphs';
import { FigureText } from './FigureText';
import styles from './Overview.module.css';

const BARS_DELAY_MS = 120;

export interface AccumulationCardProps {
  /** the summary's bitcoin totals per YYYY-MM */
  byMonth: ReadonlyMap<string, MonthBuys>;
  at: Date;
  unit: Unit;
  className?: string;
}

export function AccumulationCard({ byMonth, at, unit, className = '' }: AccumulationCardProps) {
  const months = accumulationMonths(byMonth, at);
  const heights = barHeights(months);
  const t = accumulationTexts(months, unit);
  const risen = useShownAfter(BARS_DELAY_MS);
  return (
    <section className={`${styles.card} ${className}`} aria-label="Accumulation">
      <div className={styles.head}>
        <span className={styles.label}>ACCUMULATION</span>
        <span className={styles.aside}>LAST 6 MONTHS</span>
      </div>
      <div className={styles.spendFigure}>
        <div className={styles.lead} data-testid="accumulation-lead">
          <FigureText f={t.lead} />
        </div>
        <div className={styles.second}>{t.second}</div>
      </div>
      <div className={styles.bars} role="list" aria-label="Sats stacked per month">
        {months.map((m, i) => (
          <div
            key={m.key}
            className={styles.barCol}
            role="listitem"
            aria-label={`${fmtMonthYear(`${m.key}-01`)}: ${fmtSats(m.sats)} sats`}
          >
            <div className={styles.barTrack}>
              <div
                className={`${styles.bar} ${m.current ? styles.barCurrent : ''}`}
                style={{ height: risen ? `${heights[i]}%` : '3px' }}
                data-height={heights[i]}
              />
            </div>
            <span className={`${styles.barLetter} ${m.current ? styles.barLetterCurrent : ''}`} aria-hidden="true">
              {m.letter}
            </span>
          </div>
        ))}
      </div>
      <div className={`${styles.footerLine} ${t.footer.dim ? styles.footerDim : ''}`}>
        {t.footer.up && <ArrowUpGlyph />}
        {t.footer.text}
      </div>
    </section>
  );
}
