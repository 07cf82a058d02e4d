export { SpendingScreen } from './SpendingScreen';
export {
  periodRange,
  customPeriod,
  anchorDate,
  rowsInPeriod,
  PERIODS,
  type PeriodRange,
  type CustomRange,
} from './periods';
export { periodSummary, satsOf } from './summary';
export { categorySlices, iconSlices, type Slice } from './breakdown';
export { CategoryPill } from './TxnTable';
