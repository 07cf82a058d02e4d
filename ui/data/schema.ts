// The Document: every piece of user data, one JSON object. Members not named in
// these types are kept as they were read (records are open objects), so an older
// or newer app's fields survive a load and a save.
import { nowIso } from './clock';

export type Category = 'necessary' | 'discretionary' | 'wasteful' | 'bitcoin' | 'income';

export interface Transaction {
  id: string;
  /** Local calendar day, YYYY-MM-DD; a transaction without one is hidden from every screen. */
  date: string;
  /** Exact time of a bank transaction (bank-made only). */
  at?: string | null;
  merchant: string;
  amountUsd: number;
  category: Category | string;
  icon: string;
  note: string | null;
  source: 'manual' | 'plaid' | string;
  /** US dollars per 1 BTC at which this amount is turned into bitcoin. */
  btcPriceUsd: number | null;
  plaidTransactionId?: string;
  plaidAccountId?: string;
  createdAt: string;
  updatedAt: string;
  [extra: string]: unknown;
}

export interface Goal {
  id: string;
  name: string;
  unit: 'btc' | 'usd' | string;
  type: string;
  target: number;
  saved: number;
  monthly: number;
  isPrimary: boolean;
  createdAt: string;
  updatedAt: string;
  [extra: string]: unknown;
}

export type AccountType = 'Cash' | 'Savings' | 'Investments' | 'Retirement' | 'Property' | 'Bitcoin' | 'Other';

export interface Account {
  id: string;
  name: string;
  type: AccountType | string;
  /** For a liability, the amount owed as a positive number. */
  balanceUsd: number;
  isLiability: boolean;
  sortOrder: number;
  plaidAccountId?: string;
  createdAt: string;
  updatedAt: string;
  [extra: string]: unknown;
}

export type WalletMode = 'xpub' | 'manual' | null;

export interface Wallet {
  mode: WalletMode;
  xpub: string | null;
  balanceBtc: number;
  lastScanAt: string | null;
  updatedAt: string;
  /** Unused addresses in a row that end a scanned chain, when the user set it; absent for the default. */
  gapLimit?: number;
  [extra: string]: unknown;
}

export interface Snapshot {
  id: string;
  ts: string;
  /** Whole satoshis. */
  balanceSats: number;
  /** US dollars per BTC when the balance was stored; null when no real price had arrived yet. */
  priceUsd: number | null;
  [extra: string]: unknown;
}

export type PlaidItemStatus = 'active' | 'login_required' | 'removed';

export interface PlaidItem {
  id: string;
  itemId: string;
  institutionId: string | null;
  institutionName: string | null;
  status: PlaidItemStatus | string;
  lastSyncedAt: string | null;
  createdAt: string;
  updatedAt: string;
  [extra: string]: unknown;
}

export interface Settings {
  displayName: string;
  defaultUnit: 'btc' | 'usd';
  denomination: 'sats' | 'btc';
  preferredCurrency: string;
  blurNetWorthOnStart: boolean;
  /** Absent in older files: off. */
  increaseContrast?: boolean;
  wastefulName: string;
  btcEndpoint: string | null;
  /** The SOCKS5 proxy ("host:port") every outbound request goes through; absent in older files: none. */
  socksProxy?: string | null;
  lastBackupAt: string | null;
  txnMode: 'manual' | 'auto';
  onboardingCompleted: boolean;
  onboardingAnswers: Record<string, unknown> | null;
  updatedAt: string;
  [extra: string]: unknown;
}

export interface Meta {
  createdAt: string;
  [extra: string]: unknown;
}

export interface Document {
  transactions: Transaction[];
  goals: Goal[];
  accounts: Account[];
  wallet: Wallet;
  snapshots: Snapshot[];
  plaidItems: PlaidItem[];
  settings: Settings;
  meta: Meta;
  [extra: string]: unknown;
}

export const STORE_FORMAT = 'vantrel-store';
export const STORE_VERSION = 2;

/** What every stored or exported copy of the Document is wrapped in. */
export interface StoreEnvelope {
  format: typeof STORE_FORMAT;
  version: number;
  exportedAt: string;
  data: Document;
}

/** The collections that are arrays of records. */
export const COLLECTIONS = ['transactions', 'goals', 'accounts', 'snapshots', 'plaidItems'] as const;
export type CollectionKey = (typeof COLLECTIONS)[number];

/** Settings defaults, stamped with the given time. */
export function defaultSettings(at: string = nowIso()): Settings {
  return {
    displayName: '',
    defaultUnit: 'btc',
    denomination: 'sats',
    preferredCurrency: 'USD',
    blurNetWorthOnStart: false,
    wastefulName: 'Wasteful',
    btcEndpoint: null,
    lastBackupAt: null,
    txnMode: 'manual',
    onboardingCompleted: false,
    onboardingAnswers: null,
    updatedAt: at,
  };
}

export function emptyWallet(at: string = nowIso()): Wallet {
  return { mode: null, xpub: null, balanceBtc: 0, lastScanAt: null, updatedAt: at };
}

/** A new empty Document; the time stamps the wallet, the settings and `meta.createdAt`. */
export function emptyData(time: string | Date = nowIso()): Document {
  const at = typeof time === 'string' ? time : time.toISOString();
  return {
    transactions: [],
    goals: [],
    accounts: [],
    wallet: emptyWallet(at),
    snapshots: [],
    plaidItems: [],
    settings: defaultSettings(at),
    meta: { createdAt: at },
  };
}
