// The balance-sheet pair: assets by type, and liabilities against gross assets.
import { fmtFiat, toFixedDecimal } from '../../market/currency';
import type { AccountRow } from '../context';
import { LIABILITY_COLOR } from './accountTypes';
import { btcAtPrice, type NetWorth } from './networth';
import { assetSegments, liabilityBar } from './sheet';
import styles from './Finances.module.css';

const MINUS = '\u2212';
const pct = (share: number) => `${share * 100}%`;

export function BalanceSheet({ nw, rows }: { nw: NetWorth; rows: readonly AccountRow[] }) {
  const segments = assetSegments(nw.walletUsd, rows, nw.grossAssetsUsd);
  const debts = liabilityBar(rows, nw.liabilitiesUsd, nw.grossAssetsUsd);
  const sign = nw.liabilitiesUsd > 0 ? MINUS : '';
  const btc3 = (usd: number) => `${toFixedDecimal(btcAtPrice(usd, nw.priceUsd), 3)} BTC`;
  return (
    <section className={`${styles.card} ${styles.sheet}`} aria-label="Balance sheet">
      <div className={styles.sheetRow}>
        <div className={styles.sheetMain}>
          <div className={styles.sheetLabel}>Assets</div>
          <div
            className={styles.bar}
            role="img"
            aria-label={segments.map((s) => `${s.type} ${Math.round(s.share * 100)}%`).join(', ') || 'No assets'}
          >
            {segments.map((s) => (
              <span key={s.type} className={styles.segment} style={{ width: pct(s.share), background: s.color }} />
            ))}
          </div>
        </div>
        <div className={styles.sheetFigures}>
          <div className={styles.sheetFiat}>{fmtFiat(nw.grossAssetsUsd)}</div>
          <div className={styles.sheetBtc}>{btc3(nw.grossAssetsUsd)}</div>
        </div>
      </div>
      {segments.length > 0 && (
        <ul className={styles.legend} aria-label="Asset types">
          {segments.map((s) => (
            <li key={s.type}>
              <span className={styles.swatch} style={{ background: s.color }} aria-hidden="true" />
              {s.type}
            </li>
          ))}
        </ul>
      )}
      <div className={styles.sheetRow}>
        <div className={styles.sheetMain}>
          <div className={styles.sheetLabel}>Liabilities</div>
          <div className={styles.bar} role="img" aria-label={`${Math.round(debts.fill * 100)}% of gross assets`}>
            <span className={styles.fill} style={{ width: pct(debts.fill) }}>
              {debts.segments.map((s) => (
                <span key={s.id} className={styles.segment} style={{ width: pct(s.share), background: s.color }} />
              ))}
            </span>
          </div>
        </div>
        <div className={styles.sheetFigures}>
          <div className={styles.sheetFiat} style={sign ? { color: LIABILITY_COLOR } : undefined}>
            {sign}
            {fmtFiat(nw.liabilitiesUsd)}
          </div>
          <div className={styles.sheetBtc}>
            {sign}
            {btc3(nw.liabilitiesUsd)}
          </div>
        </div>
      </div>
    </section>
  );
}
