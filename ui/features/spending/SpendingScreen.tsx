// The spending screen: a period's transactions with totals in bitcoin at each
// transaction's own price, a searchable table and a breakdown ring.
import { useCallback, useMemo, useReducer, useState } from 'react';
import { today } from '../../data/clock';
import { fmtBtc } from '../../market/currency';
import { BulkEditor, UndoToast, type BulkApplied } from '../bulk-edit';
import { ShareBreakdownDialog } from '../share';
import { useDisplay, useDataViews, useNavigation } from '../context';
import { iconInfo } from '../icons/icons';
import { categoryColor, categoryLabel } from '../transactions/categories';
import { Chip, ChipRow } from '../transactions/Pickers';
import { Breakdown, type BreakdownTab } from './Breakdown';
import { categorySlices, iconSlices } from './breakdown';
import { CustomRangeDialog } from './CustomRangeDialog';
import { anchorDate, customPeriod, inPeriod, inSentence, periodRange, PERIODS, type CustomRange } from './periods';
import { INITIAL_SPENDING, spendingReducer } from './spendingState';
import { stripCells } from './strip';
import { periodSummary } from './summary';
import { filterRows, matchCountText, noMatchText } from './table';
import { TxnTable } from './TxnTable';
import styles from './Spending.module.css';

export function SpendingScreen() {
  const navigation = useNavigation();
  const display = useDisplay();
  const views = useDataViews();
  const { txData, data: user, plaid } = views;
  const { unit, denom } = display;
  const wastefulName = user.wastefulName;

  const [shown, dispatch] = useReducer(spendingReducer, INITIAL_SPENDING);
  const { periodKey, custom, chipPressed, search, catFilter, iconFilter, pageSize, tab } = shown;
  const [customOpen, setCustomOpen] = useState(false);
  const [bulkOpen, setBulkOpen] = useState(false);
  const [applied, setApplied] = useState<BulkApplied | null>(null);

  const todayIso = today();
  const anchor = anchorDate(txData.newestIso, todayIso, chipPressed);
  const period =
    periodKey === 'custom' && custom
      ? customPeriod(custom, todayIso)
      : periodRange(periodKey === 'custom' ? 'month' : periodKey, anchor, todayIso);

  // the range, not the object, decides which rows are in it; one test per
  // range lets the view keep the rows of the records a change left alone
  const { key: rangeKey, start: rangeStart, end: rangeEnd } = period;
  const inRange = useMemo(() => {
    const range = { key: rangeKey, start: rangeStart, end: rangeEnd };
    return (iso: string) => inPeriod(range, iso);
  }, [rangeKey, rangeStart, rangeEnd]);
  const periodRows = useMemo(() => txData.rowsWhere(inRange), [txData, inRange]);
  const summary = useMemo(() => periodSummary(period, periodRows), [periodRows, period.label, period.inProgress]);
  const tableRows = useMemo(
    () => filterRows(periodRows, { category: catFilter, icon: iconFilter, search }),
    [periodRows, catFilter, iconFilter, search],
  );
  const strip = useMemo(() => stripCells(summary, unit, denom), [summary, unit, denom]);
  const slices = useMemo(
    () => (tab === 'categories' ? categorySlices(summary, wastefulName) : iconSlices(periodRows)),
    [tab, summary, periodRows, wastefulName],
  );
  const [shareOpen, setShareOpen] = useState(false);
  const shareInput = useMemo(
    () => ({
      periodLabel: period.shareLabel,
      slices: slices.map((s) => ({ code: s.key, label: s.label, usd: s.usd, sats: s.sats, color: s.color })),
      totalUsd: slices.reduce((t, s) => t + s.usd, 0),
      totalSats: slices.reduce((t, s) => t + s.sats, 0),
      denom,
      sliceNoun: tab === 'categories' ? ('category' as const) : ('icon' as const),
    }),
    [period.shareLabel, slices, denom, tab],
  );

  const applyCustom = (range: CustomRange) => dispatch({ type: 'custom', range });
  const switchTab = useCallback((t: BreakdownTab) => dispatch({ type: 'tab', tab: t }), []);
  const selectSlice = useCallback((key: string | null) => dispatch({ type: 'slice', key }), []);
  const onApplied = useCallback((a: BulkApplied) => {
    setApplied(a);
  }, []);

  const anchorInCurrentMonth = anchor.slice(0, 7) === todayIso.slice(0, 7);
  const autoMode = plaid.txnMode === 'auto';
  const q = search.trim();
  const filterLabel = catFilter
    ? categoryLabel(catFilter, wastefulName)
    : iconFilter
      ? iconInfo(iconFilter).label
      : null;
  const filterColor = catFilter ? categoryColor(catFilter) : iconFilter ? iconInfo(iconFilter).color : '';

  return (
    <div className={styles.screen}>
      <div className={styles.toolbar}>
        <ChipRow label="Period">
          {PERIODS.map((p) => (
            <Chip key={p.key} on={periodKey === p.key} onClick={() => dispatch({ type: 'period', key: p.key })}>
              {periodKey === p.key && !anchorInCurrentMonth ? period.label : p.chip}
            </Chip>
          ))}
          <Chip on={periodKey === 'custom'} onClick={() => setCustomOpen(true)}>
            {custom ? customPeriod(custom, todayIso).label : 'Custom'}
          </Chip>
        </ChipRow>
        <div className={styles.actionsRow}>
          {autoMode ? (
            navigation.hasWindow?.('plaid') && (
              <button type="button" className={styles.primaryBtn} onClick={() => navigation.openModal('plaid')}>
                Sync
              </button>
            )
          ) : (
            <button type="button" className={styles.primaryBtn} onClick={() => navigation.openModal('addtxn')}>
              + Add transaction
            </button>
          )}
          {navigation.hasWindow?.('export-txns') && (
            <button type="button" className={styles.ghostBtn} onClick={() => navigation.openModal('export-txns')}>
              Export
            </button>
          )}
        </div>
      </div>

      {txData.loading ? (
        <div aria-busy="true" aria-label="Loading transactions">
          <div className={styles.strip}>
            {[0, 1, 2, 3].map((i) => (
              <div key={i} className={`${styles.cell} ${styles.placeholder}`} />
            ))}
          </div>
          <div className={`${styles.card} ${styles.placeholder} ${styles.tablePlaceholder}`} />
        </div>
      ) : !txData.hasAny ? (
        <EmptyCard
          label={period.label}
          inProgress={period.inProgress}
          onUpload={navigation.hasWindow?.('csv') ? () => navigation.openModal('csv') : undefined}
        />
      ) : (
        <>
          <div className={styles.strip}>
            {strip.map((c) => (
              <div key={c.label} className={styles.cell}>
                <div className={styles.cellLabel}>{c.label}</div>
                <div className={`${styles.cellLead} ${c.positive ? styles.pos : ''}`}>{c.lead}</div>
                <div className={`${styles.cellSub} ${c.positive ? styles.pos : ''}`}>{c.sub}</div>
              </div>
            ))}
          </div>

          <div className={styles.grid}>
            <section className={`${styles.card} ${styles.tableCard}`} aria-labelledby="transactions-title">
              <h2 id="transactions-title" className="visually-hidden">
                Transactions
              </h2>
              <div className={styles.searchRow}>
                <div className={styles.search}>
                  <input
                    type="search"
                    aria-label="Search transactions"
                    className={styles.searchInput}
                    placeholder={
                      period.key === 'custom'
                        ? `Search ${period.label} transactions…`
                        : `Search ${inSentence(period.label)}'s transactions…`
                    }
                    value={search}
                    onChange={(e) => dispatch({ type: 'search', text: e.target.value })}
                  />
                  {search && (
                    <button
                      type="button"
                      className={styles.clear}
                      aria-label="Clear search"
                      onClick={() => dispatch({ type: 'clearSearch' })}
                    >
                      ×
                    </button>
                  )}
                </div>
                {q && (
                  <button type="button" className={styles.ghostBtn} onClick={() => setBulkOpen(true)}>
                    Bulk Edit
                  </button>
                )}
              </div>
              {filterLabel && (
                <div className={styles.filterRow}>
                  <span className={styles.filterChip}>
                    <span className={styles.dot} style={{ background: filterColor }} aria-hidden="true" />
                    {filterLabel}
                    <button type="button" aria-label="Clear filter" onClick={() => dispatch({ type: 'clearFilter' })}>
                      ×
                    </button>
                  </span>
                  <span className={styles.filterCount}>{matchCountText(tableRows.length)}</span>
                </div>
              )}
              {tableRows.length === 0 ? (
                <p className={styles.empty}>
                  {noMatchText(
                    search,
                    catFilter ? categoryLabel(catFilter, wastefulName) : null,
                    iconFilter ? iconInfo(iconFilter).label : null,
                  )}
                </p>
              ) : (
                <TxnTable
                  rows={tableRows}
                  pageSize={pageSize}
                  onMore={() => dispatch({ type: 'more' })}
                  unit={unit}
                  denom={denom}
                  wastefulName={wastefulName}
                  onOpen={navigation.openTxn}
                />
              )}
            </section>

            <div className={styles.side}>
              <Breakdown
                tab={tab}
                onTab={switchTab}
                slices={slices}
                label={period.label}
                denom={denom}
                selected={tab === 'categories' ? catFilter : iconFilter}
                onSelect={selectSlice}
                onShare={() => setShareOpen(true)}
              />
              <DataSources />
            </div>
          </div>
        </>
      )}

      <ShareBreakdownDialog open={shareOpen} onClose={() => setShareOpen(false)} input={shareInput} />
      <CustomRangeDialog open={customOpen} onClose={() => setCustomOpen(false)} range={custom} onApply={applyCustom} />
      <BulkEditor
        open={bulkOpen}
        onClose={() => setBulkOpen(false)}
        seed={search}
        allRows={txData}
        periodRows={periodRows}
        periodLabel={period.label}
        periodInSentence={inSentence(period.label)}
        wastefulName={wastefulName}
        onApplied={onApplied}
      />
      {applied && (
        <UndoToast
          key={applied.id}
          applied={applied}
          onDone={() => {
            setApplied(null);
          }}
        />
      )}
    </div>
  );
}

function EmptyCard({ label, inProgress, onUpload }: { label: string; inProgress: boolean; onUpload?: () => void }) {
  return (
    <section className={`${styles.card} ${styles.emptyCard}`}>
      <h2 className={styles.cardTitle}>
        No transactions for {inSentence(label)}
        {inProgress ? ' yet' : ''}
      </h2>
      <p className={styles.cardSub}>
        {inProgress
          ? 'This month is still in progress. Add your transactions or upload a bank statement to see them converted to sats — automatic bank sync is coming soon.'
          : 'Add your transactions or upload a bank statement to see them converted to sats. Automatic bank sync is coming soon.'}
      </p>
      <div className={styles.actionsRow}>
        {onUpload && (
          <button type="button" className={styles.ghostBtn} onClick={onUpload}>
            Upload statement
          </button>
        )}
        <button type="button" className={styles.ghostBtn} disabled>
          Connect bank
        </button>
      </div>
    </section>
  );
}

function DataSources() {
  const navigation = useNavigation();
  const views = useDataViews();
  const { data: user, plaid } = views;
  const mode = user.walletSource;
  const banks = plaid.items.length;
  return (
    <section className={styles.card} aria-labelledby="sources-title">
      <h2 id="sources-title" className={styles.cardTitle}>
        Data Sources
      </h2>
      <div className={styles.source}>
        <div>
          <div className={styles.sourceName}>Bitcoin wallet</div>
          <div className={styles.cardSub}>
            {user.hasWallet
              ? `${mode === 'manual' ? 'Manual' : 'Connected'} · ${fmtBtc(user.holdingsBtc)} BTC`
              : 'Not connected'}
          </div>
        </div>
        <button type="button" className={styles.ghostBtn} onClick={() => navigation.openModal('wallet')}>
          {!user.hasWallet ? 'Connect' : mode === 'manual' ? 'Update' : 'Manage'}
        </button>
      </div>
      <div className={styles.source}>
        <div>
          <div className={styles.sourceName}>Bank connection</div>
          <div className={styles.cardSub}>
            {banks > 0 ? `${banks} connected · auto-sync on` : 'Automatic sync via Plaid'}
          </div>
        </div>
        {navigation.hasWindow?.('plaid') && (
          <button type="button" className={styles.ghostBtn} onClick={() => navigation.openModal('plaid')}>
            {banks > 0 ? 'Manage' : 'Connect'}
          </button>
        )}
      </div>
    </section>
  );
}
