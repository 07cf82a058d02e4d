// The overview: net worth, price, spending, accumulation, the primary goal,
// the workbook and recent activity on one 12-column grid. It only reads; its
// buttons lead to other sections.
import { useMemo } from 'react';
import { now } from '../../data/clock';
import { useDisplay, useDataViews, useNavigation, type ScreenProps, type SectionKey } from '../../features/context';
import { usePriceState } from '../frame/PriceFigures';
import { AccumulationCard } from './AccumulationCard';
import { ActivityCard, RECENT_ROWS } from './ActivityCard';
import { overviewFigures, workbookRows } from './figures';
import { GoalCard } from './GoalCard';
import { NetWorthCard } from './NetWorthCard';
import { PriceCard } from './PriceCard';
import { SpendingCard } from './SpendingCard';
import { WorkbookCard } from './WorkbookCard';
import styles from './Overview.module.css';

function Placeholders() {
  return (
    <div className={styles.grid} aria-busy="true" aria-label="Loading your overview">
      <div className={`${styles.placeholder} ${styles.tall} ${styles.span7} ${styles.lead6}`} />
      <div className={`${styles.placeholder} ${styles.tall} ${styles.span5} ${styles.lead6}`} />
      <div className={`${styles.placeholder} ${styles.short} ${styles.span4}`} />
      <div className={`${styles.placeholder} ${styles.short} ${styles.span4}`} />
      <div className={`${styles.placeholder} ${styles.short} ${styles.span4}`} />
    </div>
  );
}

export function OverviewScreen({ canOpen }: ScreenProps) {
  const navigation = useNavigation();
  const display = useDisplay();
  const views = useDataViews();
  const { data, txData, goalsData, accountsData } = views;
  const { unit, denom } = display;
  const price = usePriceState();
  const at = now();
  // the average buy and the accumulation bars come from the summary's one pass over the records
  const recent = useMemo(() => (data.loading ? [] : txData.newest(RECENT_ROWS)), [txData, data.loading]);

  if (data.loading) return <Placeholders />;

  const link = (key: SectionKey) => (canOpen(key) ? () => navigation.go(key) : undefined);
  const f = overviewFigures(data, accountsData, price.price);
  const goal = goalsData.primary;
  const showLists = data.hasWallet || data.hasSpending;

  return (
    <div className={styles.grid}>
      <NetWorthCard
        className={`${styles.span7} ${styles.lead6}`}
        netWorthUsd={f.netWorth}
        priceUsd={price.price}
        btcAllocPct={f.btcAllocPct}
        unit={unit}
        denom={denom}
        startHidden={display.blurNetWorth}
      />
      <PriceCard
        className={`${styles.span5} ${styles.lead6}`}
        priceUsd={price.price}
        ready={price.ready}
        changePct={price.change}
        holdingsBtc={data.holdingsBtc}
        unit={unit}
        averageBuyUsd={data.costBasis.avgPriceUsd}
        onOpenBitcoin={link('bitcoin')}
      />
      <SpendingCard
        className={styles.span4}
        summary={data}
        unit={unit}
        denom={denom}
        onOpenSpending={link('spending')}
      />
      <AccumulationCard className={styles.span4} byMonth={data.buysByMonth} at={at} unit={unit} />
      {goal && (
        <GoalCard
          className={styles.span4}
          goal={goal}
          wastefulUsd={data.spend.wasteful}
          wastefulName={data.wastefulName}
          onOpenGoals={link('goals')}
        />
      )}
      {showLists && (
        <WorkbookCard
          className={styles.span7}
          rows={workbookRows(data.hasWallet, f.btcUsd, accountsData.accounts)}
          netWorthUsd={f.netWorth}
          unit={unit}
          denom={denom}
          onOpenFinances={link('finances')}
        />
      )}
      {showLists && (
        <ActivityCard
          className={styles.span5}
          rows={recent}
          unit={unit}
          denom={denom}
          wastefulName={data.wastefulName}
          onOpen={navigation.openTxn}
          onViewAll={link('spending')}
        />
      )}
    </div>
  );
}
