// The breakdown card: category or icon slices as a ring with a legend that
// filters the table.
import { memo } from 'react';
import { fmtBtc, fmtFiat, fmtSats } from '../../market/currency';
import type { Denom } from '../context';
import { Chip, ChipRow } from '../transactions/Pickers';
import { ringArcs, RING_CIRCUMFERENCE, RING_RADIUS, RING_SIZE, RING_THICKNESS, type Slice } from './breakdown';
import { inSentence } from './periods';
import styles from './Spending.module.css';

export type BreakdownTab = 'categories' | 'icons';

interface BreakdownProps {
  tab: BreakdownTab;
  onTab: (t: BreakdownTab) => void;
  slices: Slice[];
  label: string;
  denom: Denom;
  selected: string | null;
  onSelect: (key: string | null) => void;
  /** "Share" is shown only with somewhere to share to. */
  onShare?: () => void;
}

/** Bitcoin figure of the card: BTC with four decimals, or sats. */
function btcFigure(sats: number, denom: Denom): string {
  return denom === 'btc' ? fmtBtc(sats / 100_000_000) : fmtSats(sats);
}

export const Breakdown = memo(function Breakdown({
  tab,
  onTab,
  slices,
  label,
  denom,
  selected,
  onSelect,
  onShare,
}: BreakdownProps) {
  const totalUsd = slices.reduce((t, s) => t + s.usd, 0);
  const totalSats = slices.reduce((t, s) => t + s.sats, 0);
  const arcs = ringArcs(slices);
  const caption = tab === 'categories' ? label : `${slices.length} icon${slices.length === 1 ? '' : 's'}`;
  const pick = (key: string) => onSelect(selected === key ? null : key);
  const c = RING_SIZE / 2;

  return (
    <section className={`${styles.card} ${styles.breakdown}`} aria-labelledby="breakdown-title">
      <div className={styles.cardHead}>
        <div>
          <h2 id="breakdown-title" className={styles.cardTitle}>
            Spending Breakdown
          </h2>
          <p className={styles.cardSub}>{label}</p>
        </div>
        {onShare && (
          <button type="button" className={styles.ghostBtn} aria-label="Share this breakdown" onClick={onShare}>
            Share
          </button>
        )}
      </div>
      <ChipRow label="Breakdown by">
        {(['categories', 'icons'] as const).map((t) => (
          <Chip key={t} on={tab === t} onClick={() => onTab(t)}>
            {t === 'categories' ? 'Categories' : 'Icons'}
          </Chip>
        ))}
      </ChipRow>
      {slices.length === 0 ? (
        <p className={styles.empty}>No spending in {inSentence(label)}.</p>
      ) : (
        <>
          <div className={styles.ringWrap}>
            <svg
              width={RING_SIZE}
              height={RING_SIZE}
              viewBox={`0 0 ${RING_SIZE} ${RING_SIZE}`}
              role="img"
              aria-label={`Spending by ${tab === 'categories' ? 'category' : 'icon'}`}
            >
              <circle cx={c} cy={c} r={RING_RADIUS} fill="none" stroke="var(--paper-2)" strokeWidth={RING_THICKNESS} />
              <g transform={`rotate(-90 ${c} ${c})`}>
                {arcs.map((a) => (
                  <circle
                    key={a.key}
                    cx={c}
                    cy={c}
                    r={RING_RADIUS}
                    fill="none"
                    stroke={a.color}
                    strokeWidth={RING_THICKNESS}
                    strokeLinecap="butt"
                    strokeDasharray={`${a.length} ${RING_CIRCUMFERENCE - a.length}`}
                    strokeDashoffset={-a.offset}
                    opacity={selected && selected !== a.key ? 0.22 : 1}
                    style={{ cursor: 'pointer' }}
                    onClick={() => pick(a.key)}
                  />
                ))}
              </g>
            </svg>
            <div className={styles.ringCenter}>
              <span className={styles.ringCaption}>{caption}</span>
              <span className={styles.ringTotal}>{fmtFiat(totalUsd, 2)}</span>
              <span className={styles.ringBtc}>
                {btcFigure(totalSats, denom)} {denom === 'btc' ? 'BTC' : 'sats'}
              </span>
            </div>
          </div>
          <ul className={styles.legend}>
            {slices.map((s) => (
              <li key={s.key}>
                <button
                  type="button"
                  aria-pressed={selected === s.key}
                  className={`${styles.legendRow} ${selected === s.key ? styles.legendOn : ''}`}
                  style={{ opacity: selected && selected !== s.key ? 0.22 : 1 }}
                  onClick={() => pick(s.key)}
                >
                  <span className={styles.dot} style={{ background: s.color }} aria-hidden="true" />
                  <span className={styles.legendLabel}>{s.label}</span>
                  <span>{fmtFiat(s.usd, 2)}</span>
                  <span className={styles.legendBtc}>
                    {btcFigure(s.sats, denom)}
                    <span className="visually-hidden"> {denom === 'btc' ? 'BTC' : 'sats'}</span>
                  </span>
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
      <p className={styles.tapHint}>Tap a {tab === 'categories' ? 'category' : 'row'} to filter the list</p>
    </section>
  );
});
