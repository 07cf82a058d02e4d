// The bitcoin screen: the live price, the price chart with every buy as a dot
// and the average buy price as a line, the cost-basis figures and the buys.
import { useCallback, useMemo, useState, useSyncExternalStore, type ComponentType } from 'react';
import { nowMs } from '../../data/clock';
import { fmtFiat } from '../../market/currency';
import type { HistoryRange, PricePoint } from '../../market/history';
import { getBtcChange, getBtcPrice, isBtcPriceReady, subscribeBtcPrice } from '../../market/spot';
import type { Transaction } from '../../data/schema';
import { useCache } from '../../hooks/useCache';
import { useDisplay, useDataViews, useNavigation } from '../context';
import { anyUnpricedBuy, buildBuyPoints, buyRowsOf, type BuyPoint, type BuyRow, type CostBasis } from './buys';
import { BuysList } from './BuysList';
import { layoutPriceChart, type Margins } from './chart';
import { useChartWidth } from './chartWidth';
import { PriceChart } from './PriceChart';
import {
  captionParts,
  changeTodayText,
  costBasisFigures,
  LIST_PAGE,
  RANGE_TABS,
  rangeLabel,
  unpricedNote,
} from './texts';
import { prefetchHistory, useHistory } from './useHistory';
import styles from './Bitcoin.module.css';

export const CHART_HEIGHT = 340;
export const CHART_MARGINS: Margins = { left: 10, right: 62, top: 18, bottom: 30 };

// A page opened on the bitcoin section asks for the history while it still reads the Document.
if (typeof location !== 'undefined' && location.pathname === '/bitcoin') prefetchHistory();

// The buys of the last transactions seen: coming back to the section before
// anything changed, they are not picked from the records again.
let seenRecords: readonly Transaction[] | null = null;
let seenBuys: BuyRow[] = [];

function buysOf(records: readonly Transaction[]): BuyRow[] {
  if (records !== seenRecords) {
    seenBuys = buyRowsOf(records);
    seenRecords = records;
  }
  return seenBuys;
}

/** What the stack share window draws from: the screen's chart and figures as shown. */
export interface StackShareProps {
  open: boolean;
  onClose: () => void;
  /** The price history, or null until it has loaded (nothing is drawn until then). */
  history: readonly PricePoint[] | null;
  buys: readonly BuyPoint[];
  basis: CostBasis;
  range: HistoryRange;
  spotUsd: number;
}

export interface BitcoinScreenProps {
  /** The stack share window, given by the frame (the share folder builds on this one); without it "Share" is not shown. */
  ShareDialog?: ComponentType<StackShareProps>;
}

export function BitcoinScreen({ ShareDialog }: BitcoinScreenProps) {
  const navigation = useNavigation();
  const display = useDisplay();
  const views = useDataViews();
  const loading = views.txData.loading;
  // the frame refreshes the spot price every 60 s; the screen re-reads each new one
  const spot = useSyncExternalStore(subscribeBtcPrice, getBtcPrice, getBtcPrice);
  const ready = useSyncExternalStore(subscribeBtcPrice, isBtcPriceReady, isBtcPriceReady);
  const change = useSyncExternalStore(subscribeBtcPrice, getBtcChange, getBtcChange);
  const { series: history, refreshing } = useHistory();

  const [range, setRange] = useState<HistoryRange>('ALL');
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [page, setPage] = useState(LIST_PAGE);
  const [cardRef, width] = useChartWidth();
  const [shareOpen, setShareOpen] = useState(false);

  const records = useCache().data.transactions;
  const buyRows = useMemo(() => (loading ? [] : buysOf(records)), [records, loading]);
  // with every buy priced, a new spot price keeps the points (and the list's and the dots' work on them)
  const unpriced = useMemo(() => anyUnpricedBuy(buyRows), [buyRows]);
  const pointsSpot = unpriced ? spot : 0;
  const points = useMemo(() => buildBuyPoints(buyRows, pointsSpot), [buyRows, pointsSpot]);
  // the frame's summary tallies the cost basis in its one pass over the records, at the same spot price
  const basis = views.data.costBasis;
  const newestFirst = useMemo(() => points.slice().reverse(), [points]);
  const layout = useMemo(
    () =>
      history && width > 0
        ? layoutPriceChart({
            history,
            buys: points,
            range,
            width,
            height: CHART_HEIGHT,
            margin: CHART_MARGINS,
            spotUsd: ready ? spot : null,
            avgPriceUsd: basis.avgPriceUsd,
            nowMs: nowMs(),
          })
        : null,
    [history, points, range, width, spot, ready, basis.avgPriceUsd],
  );

  const toggle = useCallback((id: string) => setSelectedId((s) => (s === id ? null : id)), []);
  const less = useCallback(() => {
    setPage(LIST_PAGE);
    setSelectedId(null);
  }, []);

  const hasBuys = basis.buyCount > 0;
  const note = unpricedNote(basis.buyCount, points.length);

  return (
    <div className={styles.screen} data-currency={display.currency}>
      <section className={`${styles.card} ${styles.priceCard}`} aria-labelledby="btc-price-title" ref={cardRef}>
        <div className={styles.priceHead}>
          <div>
            <div className={styles.eyebrow}>
              <h2 id="btc-price-title" className={styles.listTitle}>
                Bitcoin price
              </h2>
              <span className={styles.live}>
                <span className={styles.liveDot} aria-hidden="true" />
                LIVE
              </span>
            </div>
            {ready ? (
              <div className={styles.price} data-testid="btc-spot">
                {fmtFiat(spot)}
              </div>
            ) : (
              <div className={styles.price}>
                <span className={styles.pricePlaceholder} aria-hidden="true" />
              </div>
            )}
            <div className={styles.changeLine}>
              {ready && <span className={change >= 0 ? styles.up : styles.down}>{changeTodayText(change)}</span>}
              <span className={styles.rangeName}>{rangeLabel(range)}</span>
            </div>
          </div>
          <div className={styles.headActions}>
            {hasBuys && ShareDialog && (
              <button
                type="button"
                className={styles.shareBtn}
                aria-label="Share your stack"
                onClick={() => setShareOpen(true)}
              >
                Share
              </button>
            )}
            <div className={styles.tabs} role="group" aria-label="Timeframe">
              {RANGE_TABS.map((t) => (
                <button
                  key={t.key}
                  type="button"
                  className={styles.tab}
                  aria-pressed={range === t.key}
                  onClick={() => setRange(t.key)}
                >
                  {t.label}
                </button>
              ))}
            </div>
          </div>
        </div>
        <div className={styles.chartArea}>
          {layout ? (
            <PriceChart
              layout={layout}
              avgPriceUsd={basis.avgPriceUsd}
              buys={points}
              selectedId={selectedId}
              onToggle={toggle}
              currency={display.currency}
            />
          ) : (
            <div className={styles.loading} role="status">
              {/* a loaded history can hold no point of a short range (a source that gave only daily prices,
                  or the last good series of an earlier day while a newer one is fetched) */}
              {history && width > 0 && !refreshing
                ? `No prices recorded for the ${rangeLabel(range)}.`
                : 'Loading price history…'}
            </div>
          )}
        </div>
        {layout && points.length > 0 && (
          <p className={styles.caption}>
            {captionParts(layout.visibleBuys, points.length).map((p, i) => (p.bold ? <b key={i}>{p.text}</b> : p.text))}
          </p>
        )}
      </section>

      {loading ? null : hasBuys ? (
        <>
          <div className={styles.figures}>
            {costBasisFigures(basis).map((f) => (
              <div key={f.label} className={styles.figure}>
                <div className={styles.figureLabel}>{f.label}</div>
                <div className={styles.figureValue}>
                  <span>{f.value}</span>
                  {f.extra && (
                    <span className={`${styles.figureExtra} ${f.tone === 'neg' ? styles.neg : styles.pos}`}>
                      {f.extra}
                    </span>
                  )}
                </div>
                <div className={styles.figureSub}>{f.sub}</div>
              </div>
            ))}
          </div>
          {note && <p className={styles.note}>{note}</p>}
          {points.length > 0 && (
            <BuysList
              buys={newestFirst}
              spotUsd={spot}
              page={page}
              onPage={setPage}
              selectedId={selectedId}
              onToggle={toggle}
              onLess={less}
            />
          )}
        </>
      ) : (
        <section className={`${styles.card} ${styles.emptyCard}`} aria-labelledby="no-buys-title">
          <span className={styles.emptyMark} aria-hidden="true">
            <BitcoinSign />
          </span>
          <h2 id="no-buys-title" className={styles.emptyTitle}>
            No Bitcoin buys yet
          </h2>
          <p className={styles.emptyText}>
            Log a transaction in the <b>Bitcoin</b> category and it lands here as an orange dot — your personal cost
            basis, on the chart.
          </p>
          <button type="button" className={styles.primaryBtn} onClick={() => navigation.openModal('addtxn')}>
            Log your first Bitcoin buy
          </button>
        </section>
      )}
      {ShareDialog && (
        <ShareDialog
          open={shareOpen}
          onClose={() => setShareOpen(false)}
          history={history}
          buys={points}
          basis={basis}
          range={range}
          spotUsd={spot}
        />
      )}
    </div>
  );
}

/** "₿" drawn as our own artwork: not every system font has the sign. */
function BitcoinSign() {
  return (
    <svg
      width={28}
      height={28}
      viewBox="4 4 16 16"
      fill="none"
      stroke="currentColor"
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      focusable="false"
    >
      <path d="M9.5 7.5v9M9.5 7.5h3.5a2.25 2.25 0 0 1 0 4.5h-3.5M9.5 12h4a2.25 2.25 0 0 1 0 4.5h-4M11 5.5v2M13 5.5v2M11 16.5v2M13 16.5v2" />
    </svg>
  );
}
