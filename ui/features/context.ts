// What the application frame hands to every section and dialog, in three parts:
// navigation, display preferences and the views of the Document. Features read
// each through its own hook; only the frame (ui/shell) provides them.
import { createContext, createElement, useContext, type ReactElement, type ReactNode } from 'react';
import { SECTION_KEYS } from '../pages';
import type { AccountRow, AccountsSummary } from '../data/accounts';
import type { Denomination } from '../market/currency';
import type { CostBasis } from './bitcoin/buys';
import type { GoalsView } from './goals/progress';
import type { TxnRow } from './transactions/row';

export type { TxnRow };

export type SectionKey = (typeof SECTION_KEYS)[number];

/** Keys of the dialogs the frame draws over every section. */
export const MODAL_KEYS = [
  'addtxn',
  'csv',
  'plaid',
  'wallet',
  'addgoal',
  'import',
  'export-txns',
  'export-networth',
  'import-accounts',
] as const;
export type ModalKey = (typeof MODAL_KEYS)[number];

/** Which figure leads: bitcoin or money. */
export type Unit = 'btc' | 'usd';
/** How bitcoin amounts are written. */
export type Denom = Denomination;

/** US-dollar sums per category of a period. */
export interface CategorySums {
  necessary: number;
  discretionary: number;
  wasteful: number;
  bitcoin: number;
  income: number;
}

/** Totals of one period or calendar month. */
export interface PeriodSummary {
  key: string;
  label: string;
  shareLabel?: string;
  inProgress: boolean;
  txns: TxnRow[];
  segs: CategorySums;
  total: number;
  income: number;
  count: number;
}

export interface TransactionsView {
  /** newest first; made on first read */
  readonly all: TxnRow[];
  hasAny: boolean;
  /** The newest row's day (YYYY-MM-DD), or null when there is none. */
  readonly newestIso: string | null;
  /** The rows whose day passes `test`, newest first, without making every row. */
  rowsWhere(test: (iso: string) => boolean): TxnRow[];
  /** The first `n` rows of `all`, without making every row. */
  newest(n: number): TxnRow[];
  /** The rows of one category code, newest first, without making every row. */
  rowsOfCategory(code: string): TxnRow[];
  /** one group per month with transactions, newest first */
  months: PeriodSummary[];
  loading: boolean;
}

export type { GoalView, GoalsView } from './goals/progress';

export type { AccountRow };

/** The accounts view (`useAccounts`). */
export interface AccountsView extends AccountsSummary {
  loading: boolean;
}

export interface PlaidItemRow {
  id: string;
  itemId: string;
  institutionId: string | null;
  institutionName: string | null;
  status: string;
  lastSyncedAt: string | null;
}

export interface PlaidView {
  loading: boolean;
  txnMode: 'auto' | 'manual';
  /** items whose status is not "removed" */
  items: PlaidItemRow[];
}

export interface AchievementDef {
  key: string;
  title: string;
  description: string;
  icon: string;
  sort: number;
}

export interface AchievementsResult {
  defs: AchievementDef[];
  unlocked: Record<string, { unlocked_at: string }>;
  count: number;
  newlyUnlocked: AchievementDef[];
}

export interface SummaryGoal {
  name: string;
  type: string;
  unit: string;
  targetUsd: number;
  savedUsd: number;
  monthlyUsd: number;
}

/** A month's bitcoin rows: dollars, and sats at each row's own price (the spot price without one). */
export interface MonthBuys {
  usd: number;
  sats: number;
}

/** The frame's view of the Document for the overview and profile. */
export interface UserSummary {
  loading: boolean;
  displayName: string;
  memberSince: string | null;
  achievements: AchievementsResult;
  cashUsd: number;
  wastefulName: string;
  defaultUnit: string;
  denomination: string;
  preferredCurrency: string;
  blurNetWorthOnStart: boolean;
  holdingsBtc: number;
  hasWallet: boolean;
  walletSource: string | null;
  hasSpending: boolean;
  spend: { necessary: number; discretionary: number; wasteful: number; bitcoin: number };
  spendSats: number;
  spendMonthLabel: string;
  /** the cost basis of every bitcoin buy at the spot price */
  costBasis: CostBasis;
  /** per YYYY-MM of the date, what the bitcoin rows put in */
  buysByMonth: ReadonlyMap<string, MonthBuys>;
  goal: SummaryGoal | null;
}

export type NotificationTone = 'neutral' | 'btc' | 'pos' | 'dark';
export type NotificationIcon = 'received' | 'card' | 'goal' | 'flag' | 'weekly' | 'up' | 'bolt' | 'list';

export interface NotificationItem {
  id: string;
  group: string;
  tone: NotificationTone;
  icon: NotificationIcon;
  title: string;
  time: string;
  body: string;
  cta?: string;
  /** The window that pressing the item opens, if any. */
  opens?: ModalKey;
  read: boolean;
}

/** Where the user is and what is open: the section, a dialog, the transaction sheet, the notifications. */
export interface Navigation {
  route: SectionKey;
  go: (section: SectionKey) => void;
  openModal: (key: ModalKey) => void;
  closeModal: () => void;
  modal: ModalKey | null;
  /** Whether a dialog key has a window yet; a button that would open none is not shown. */
  hasWindow?: (key: ModalKey) => boolean;
  openTxn: (row: TxnRow) => void;
  closeTxn: () => void;
  openNotifs: () => void;
  unread: number;
  notifItems: NotificationItem[];
  markRead: (id: string) => void;
  markAll: () => void;
}

/** What a section screen may ask of the frame: whether a section has a screen to lead to. */
export interface ScreenProps {
  canOpen: (route: SectionKey) => boolean;
}

/** How figures are shown, each with the setter that stores the choice. */
export interface DisplayPrefs {
  unit: Unit;
  setUnit: (unit: Unit) => void;
  denom: Denom;
  setDenom: (denom: Denom) => void;
  currency: string;
  setCurrency: (code: string) => void;
  blurNetWorth: boolean;
  setBlurNetWorth: (on: boolean) => void;
  /** The "Increase contrast" setting. */
  moreContrast: boolean;
  setMoreContrast: (on: boolean) => void;
}

/** The frame's views of the Document. */
export interface DataViews {
  data: UserSummary;
  txData: TransactionsView;
  goalsData: GoalsView;
  accountsData: AccountsView;
  plaid: PlaidView;
  userLoading: boolean;
  userName: string;
  userInitial: string;
}

/** All that the frame hands down, as one value (the frame's own and tests' view of it). */
export type ShellContext = Navigation & DisplayPrefs & DataViews;

export const NavigationCtx = createContext<Navigation | null>(null);
export const DisplayPrefsCtx = createContext<DisplayPrefs | null>(null);
export const DataViewsCtx = createContext<DataViews | null>(null);

/** Hands the three parts down, each in its own context. */
export function ShellProvider({
  navigation,
  display,
  views,
  children,
}: {
  navigation: Navigation;
  display: DisplayPrefs;
  views: DataViews;
  children?: ReactNode;
}): ReactElement {
  return createElement(
    NavigationCtx.Provider,
    { value: navigation },
    createElement(
      DisplayPrefsCtx.Provider,
      { value: display },
      createElement(DataViewsCtx.Provider, { value: views }, children),
    ),
  );
}

function inFrame<T>(value: T | null, what: string): T {
  if (!value) throw new Error(`${what} must be used inside the application frame`);
  return value;
}

/** The frame's navigation; throws when used outside the frame. */
export function useNavigation(): Navigation {
  return inFrame(useContext(NavigationCtx), 'useNavigation');
}

/** The display preferences; throws when used outside the frame. */
export function useDisplay(): DisplayPrefs {
  return inFrame(useContext(DisplayPrefsCtx), 'useDisplay');
}

/** The frame's views of the Document; throws when used outside the frame. */
export function useDataViews(): DataViews {
  return inFrame(useContext(DataViewsCtx), 'useDataViews');
}
