// The period's transactions as a table, 100 rows at a time.
import { useDeferredValue } from 'react';
import { fmtBtcAmountAt, fmtFiat, getActiveCurrency, unitLabel } from '../../market/currency';
import type { Denom, TxnRow, Unit } from '../context';
import { Glyph } from '../icons/Glyph';
import { categoryColor, categoryLabel } from '../transactions/categories';
import styles from './Spending.module.css';
import { showMoreText } from './table';

interface TxnTableProps {
  rows: TxnRow[];
  pageSize: number;
  onMore: () => void;
  unit: Unit;
  denom: Denom;
  wastefulName?: string;
  onOpen: (row: TxnRow) => void;
}

export function CategoryPill({ code, wastefulName }: { code: string; wastefulName?: string }) {
  const tint = code === 'f' ? styles.pillNeg : code === 'i' ? styles.pillPos : '';
  return (
    <span className={`${styles.pill} ${tint}`}>
      <span className={styles.dot} style={{ background: categoryColor(code) }} aria-hidden="true" />
      {categoryLabel(code, wastefulName)}
    </span>
  );
}

// More than a tall window shows: the first drawing of a table holds this many
// rows and the rest of the page follows in a background render right after,
// so opening the screen does not wait for rows below the fold.
const FIRST_DRAWN_ROWS = 30;

export function TxnTable({ rows, pageSize, onMore, unit, denom, wastefulName, onOpen }: TxnTableProps) {
  const drawn = useDeferredValue(pageSize, Math.min(pageSize, FIRST_DRAWN_ROWS));
  const shown = rows.slice(0, Math.min(drawn, pageSize));
  const left = rows.length - Math.min(rows.length, pageSize);
  const btcLeads = unit === 'btc';
  return (
    <>
      <table className={styles.table}>
        <thead>
          <tr>
            <th scope="col">Date</th>
            <th scope="col">Merchant</th>
            <th scope="col">Category</th>
            <th scope="col" className={styles.num}>
              Amount
            </th>
            <th scope="col" className={styles.num}>
              In {btcLeads ? getActiveCurrency() : unitLabel(denom)}
            </th>
          </tr>
        </thead>
        <tbody>
          {shown.map((r) => {
            const income = r.code === 'i';
            const btc = fmtBtcAmountAt(r.amountUsd, r.priceUsd, denom);
            const fiat = fmtFiat(r.amountUsd, 2);
            const sign = income ? '+' : '\u2212';
            return (
              // the whole row opens the sheet for the pointer; the keyboard and
              // readers reach it through the merchant's button
              <tr key={r.id} className={styles.row} onClick={() => onOpen(r)}>
                <td className={styles.date}>
                  {r.shortDate}, {r.iso.slice(0, 4)}
                </td>
                <td>
                  <div className={styles.merchantCell}>
                    <span className={styles.rowGlyph}>
                      <Glyph name={r.icon} size={18} />
                    </span>
                    <div>
                      <button
                        type="button"
                        className={styles.merchantName}
                        onClick={(e) => {
                          e.stopPropagation();
                          onOpen(r);
                        }}
                      >
                        {r.merchant}
                        <span className="visually-hidden">, open transaction</span>
                      </button>
                      {r.note && <div className={styles.note}>{r.note}</div>}
                    </div>
                  </div>
                </td>
                <td>
                  <CategoryPill code={r.code} wastefulName={wastefulName} />
                </td>
                <td className={`${styles.num} ${styles.amountCell} ${income ? styles.pos : ''}`}>
                  {btcLeads ? `${sign}${btc} ${unitLabel(denom)}` : `${sign}${fiat}`}
                </td>
                <td className={`${styles.num} ${styles.second}`}>{btcLeads ? fiat : btc}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
      {left > 0 && (
        <button type="button" className={styles.more} onClick={onMore}>
          {showMoreText(left)}
        </button>
      )}
    </>
  );
}
