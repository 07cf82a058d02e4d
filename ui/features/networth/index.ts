export { FinancesScreen } from './FinancesScreen';
export { netWorth, netWorthFromTotals, btcAtPrice, type NetWorth, type AccountAmount } from './networth';
export {
  ACCOUNT_TYPES,
  HAND_MADE_TYPES,
  TYPE_COLORS,
  LIABILITY_COLOR,
  LIABILITY_SEGMENT_COLORS,
  isAccountType,
  typeColor,
  accountColor,
  type AccountType,
} from './accountTypes';
export {
  assetSegments,
  liabilityBar,
  shareOf,
  pctOfGross,
  workbookOrder,
  type SheetAccount,
  type AssetSegment,
  type LiabilitySegment,
  type LiabilityBar,
} from './sheet';
