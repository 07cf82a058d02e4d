// "YOUR BUYS": the buy points newest first, six at a time; a selected buy is
// always among the rows shown.
import { Glyph } from '../icons/Glyph';
import type { BuyPoint } from './buys';
import { buyRowText, LIST_PAGE, listCountText, moreText, shownCount } from './texts';
import styles from './Bitcoin.module.css';

export interface BuysListProps {
  /** newest first */
  buys: readonly BuyPoint[];
  spotUsd: number;
  page: number;
  onPage: (rows: number) => void;
  selectedId: string | null;
  onToggle: (id: string) => void;
  onLess: () => void;
}

export function BuysList({ buys, spotUsd, page, onPage, selectedId, onToggle, onLess }: BuysListProps) {
  const total = buys.length;
  const selectedIndex = selectedId === null ? -1 : buys.findIndex((b) => b.id === selectedId);
  const shown = shownCount(total, page, selectedIndex);
  const remaining = total - shown;
  return (
    <section className={styles.card} aria-labelledby="buys-title">
      <div className={styles.listHead}>
        <h2 id="buys-title" className={styles.listTitle}>
          Your buys
        </h2>
        <span>{listCountText(shown, total)}</span>
      </div>
      <ul className={styles.list}>
        {buys.slice(0, shown).map((b) => {
          const t = buyRowText(b, spotUsd);
          return (
            <li key={b.id}>
              <button
                type="button"
                className={styles.buyRow}
                aria-pressed={b.id === selectedId}
                title="Highlight this buy on the chart"
                onClick={() => onToggle(b.id)}
              >
                <span className={styles.buyGlyph}>
                  <Glyph name="bitcoin" size={18} />
                </span>
                <span className={styles.buyMain}>
                  <span className={styles.buyMerchant}>{t.merchant}</span>
                  <span className={styles.buyMeta}>{t.meta}</span>
                </span>
                <span className={styles.buyRight}>
                  <span className={styles.buyAmount}>{t.amount}</span>
                  <span className={`${styles.buyChange} ${t.up ? styles.pos : styles.neg}`}>{t.change}</span>
                </span>
              </button>
            </li>
          );
        })}
      </ul>
      {remaining > 0 ? (
        <button type="button" className={styles.listMore} onClick={() => onPage(shown + LIST_PAGE)}>
          {moreText(remaining)}
        </button>
      ) : total > LIST_PAGE ? (
        <button type="button" className={styles.listMore} onClick={onLess}>
          Show less
        </button>
      ) : null}
      <p className={styles.footer}>Stacked via Vantrel — from transactions you've logged in the Bitcoin category.</p>
    </section>
  );
}
