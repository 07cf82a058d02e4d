// The net worth card: the figure in both forms, counted up, hidden on start
// when the user asked for it, and the share held in bitcoin.
import { useEffect, useId, useState } from 'react';
import type { Denom, Unit } from '../../features/context';
import { usePrefersReducedMotion, useShownAfter } from '../../features/ui';
import { netWorthTexts } from './figures';
import { FigureText } from './FigureText';
import { EyeSlashGlyph } from './glyphs';
import { useCountUp } from './useCountUp';
import styles from './Overview.module.css';

/** How long the figure stays faded out when the unit or denomination changes. */
export const UNIT_FADE_MS = 140;
const BAR_DELAY_MS = 120;

export interface NetWorthCardProps {
  netWorthUsd: number;
  priceUsd: number;
  btcAllocPct: number;
  unit: Unit;
  denom: Denom;
  /** the start-up preference: the card starts hidden when it is on */
  startHidden: boolean;
  className?: string;
}

/** The unit and denomination on screen: a change fades the figure out, swaps it, and fades it back in. */
function useFadedSwap(unit: Unit, denom: Denom): { unit: Unit; denom: Denom; fading: boolean } {
  const still = usePrefersReducedMotion();
  const [shown, setShown] = useState({ unit, denom });
  const [fading, setFading] = useState(false);
  useEffect(() => {
    if (shown.unit === unit && shown.denom === denom) return;
    if (still) {
      setShown({ unit, denom });
      return;
    }
    setFading(true);
    const t = setTimeout(() => {
      setShown({ unit, denom });
      setFading(false);
    }, UNIT_FADE_MS);
    return () => clearTimeout(t);
  }, [unit, denom, still, shown.unit, shown.denom]);
  return { ...shown, fading };
}

export function NetWorthCard({
  netWorthUsd,
  priceUsd,
  btcAllocPct,
  unit,
  denom,
  startHidden,
  className = '',
}: NetWorthCardProps) {
  // initialised once per showing of the overview; toggling is not stored
  const [hidden, setHidden] = useState(startHidden);
  const view = useFadedSwap(unit, denom);
  const counted = useCountUp(netWorthUsd);
  const barShown = useShownAfter(BAR_DELAY_MS);
  const texts = netWorthTexts(counted, priceUsd, view.unit, view.denom);
  const finalTexts = netWorthTexts(netWorthUsd, priceUsd, view.unit, view.denom);
  const figureId = useId();

  return (
    <section className={`${styles.card} ${styles.netWorth} ${className}`} aria-labelledby={`${figureId}-label`}>
      <div className={styles.head}>
        <span className={styles.label} id={`${figureId}-label`}>
          Your net worth
        </span>
      </div>
      <button
        type="button"
        className={styles.figureButton}
        aria-label={hidden ? 'Reveal net worth' : 'Hide net worth'}
        aria-describedby={hidden ? undefined : figureId}
        onClick={() => setHidden((h) => !h)}
      >
        <div
          className={`${styles.figures} ${view.fading ? styles.fading : ''} ${hidden ? styles.blurred : ''}`}
          aria-hidden="true"
        >
          <div className={styles.bigLead} data-testid="networth-lead">
            <FigureText f={texts.lead} />
          </div>
          <div className={styles.second} data-testid="networth-second">
            {texts.second}
          </div>
        </div>
        {hidden && (
          <span className={styles.reveal}>
            <EyeSlashGlyph />
            Tap to reveal
          </span>
        )}
      </button>
      {/* what a screen reader hears as the figure: its final value, not every step of the count */}
      {!hidden && (
        <span id={figureId} className="visually-hidden">
          {`${finalTexts.lead.value}${finalTexts.lead.unit ? ` ${finalTexts.lead.unit}` : ''}, ${finalTexts.second}`}
        </span>
      )}
      <div className={styles.alloc}>
        <div
          className={styles.allocBar}
          role="img"
          aria-label={hidden ? 'Allocation hidden' : `Bitcoin ${btcAllocPct}% of net worth`}
        >
          <div className={styles.allocFill} style={{ width: `${barShown ? btcAllocPct : 0}%` }} />
        </div>
        <div className={`${styles.legend} ${hidden ? styles.legendBlurred : ''}`} aria-hidden={hidden}>
          <span className={styles.legendItem}>
            <span className={styles.dot} style={{ background: 'var(--btc)' }} aria-hidden="true" />
            Bitcoin <b>{btcAllocPct}%</b>
          </span>
          <span className={styles.legendItem}>
            <span className={styles.dot} style={{ background: 'var(--ink-3)' }} aria-hidden="true" />
            Everything else <b>{100 - btcAllocPct}%</b>
          </span>
        </div>
      </div>
    </section>
  );
}
