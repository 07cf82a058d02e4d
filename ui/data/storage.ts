// What a storage provider offers and what it is built over: the backing store
// that keeps the stored copy, the save status, and the record operations' inputs.
import type {
  Account,
  Document,
  Goal,
  PlaidItem,
  Settings,
  Snapshot,
  StoreEnvelope,
  Transaction,
  Wallet,
} from './schema';
import type { Listener } from './listeners';

export type BackingKind = 'json-file' | 'local-storage';

/** Where saving stands, for the notice that tells the user. */
export interface SaveStatus {
  /** The host's message of the last failed save, while changes wait to be saved; else null. */
  error: string | null;
  /** A save is on its way to the host. */
  saving: boolean;
  /** When the next automatic retry runs (milliseconds since the epoch), while saves fail. */
  retryAt: number | null;
  /** Where a copy of a damaged data file was kept before it was first saved over, and which parts were damaged. */
  keptCopy: { path: string; parts: string[] } | null;
}

/** The adapter under a provider that keeps the stored copy. */
export interface BackingStore {
  kind: BackingKind;
  /** The stored Document after migration, or undefined when no copy exists. */
  load(): Promise<Document | undefined>;
  /** Takes the current Document after a change; may write at once or later; never waits. */
  persist(doc: Document): void;
  /**
   * Deletes the stored copy. May answer where an unreadable stored copy was
   * kept aside instead of being deleted.
   */
  eraseBacking?(): Promise<string | null | void>;
  /** Writes what `persist` was given now and settles when it is stored. Backings that write in `persist` need not have it. */
  writeNow?(): Promise<void>;
  status?(): SaveStatus;
  subscribeStatus?(listener: Listener): () => void;
  /** Forgets the kept-copy note once the user has read it. */
  dismissKeptCopy?(): void;
}

export type { Listener };

export interface NewTransaction {
  date: string;
  merchant: string;
  amountUsd: number;
  category: string;
  icon?: string;
  note?: string | null;
  source?: string;
  btcPriceUsd?: number | null;
}

export interface PlaidTransactionInput {
  plaidTransactionId: string;
  plaidAccountId: string;
  date: string;
  at?: string | null;
  merchant: string;
  amountUsd: number;
  category: string;
  icon: string;
  btcPriceUsd?: number | null;
}

export type PlaidTransactionPatch = Partial<
  Pick<Transaction, 'date' | 'at' | 'merchant' | 'amountUsd' | 'btcPriceUsd'>
>;

export interface NewGoal {
  name: string;
  unit: string;
  target: number;
  type?: string;
  saved?: number;
  monthly?: number;
  isPrimary?: boolean;
}

export interface NewAccount {
  name: string;
  type: string;
  balanceUsd: number;
  isLiability: boolean;
  sortOrder?: number;
}

export interface PlaidAccountInput {
  plaidAccountId: string;
  name: string;
  type: string;
  balanceUsd: number;
  isLiability: boolean;
}

export interface NewSnapshot {
  ts: string;
  balanceSats: number;
  priceUsd: number | null;
}

export interface PlaidItemInput {
  itemId: string;
  institutionId?: string | null;
  institutionName?: string | null;
  status?: string;
  lastSyncedAt?: string | null;
}

export interface ImportCounts {
  transactions: number;
  goals: number;
  accounts: number;
}

type Patch<T> = Partial<Omit<T, 'id'>> & Record<string, unknown>;

export interface WipeResult {
  /** Where an unreadable data file was kept instead of being deleted; null when there was none. */
  keptAside: string | null;
}

export interface StorageProvider {
  kind(): BackingKind;
  init(): Promise<void>;
  exportAll(): Promise<StoreEnvelope>;
  importAll(envelope: unknown): Promise<ImportCounts>;
  wipe(): Promise<WipeResult>;
  subscribe(listener: Listener): () => void;
  /**
   * Runs a discrete change the user confirmed (a dialog's save, a delete, an
   * import, a bulk apply) and writes it at once: resolves with the change's
   * result once the host has stored it. When the change or the save fails, the
   * records it touched are put back (later changes stay) and the failure is
   * passed on, so what the screen shows never claims more than is on disk.
   */
  confirmed<T>(change: () => Promise<T>): Promise<T>;
  /** Writes the current Document now; resolves once it is stored, fails with the host's message. */
  saveNow(): Promise<void>;
  saveStatus(): SaveStatus;
  subscribeSaveStatus(listener: Listener): () => void;
  dismissKeptCopy(): void;
  transactions: {
    list(): Promise<Transaction[]>;
    create(input: NewTransaction): Promise<Transaction>;
    /** Many new transactions as one change (an import). */
    createMany(inputs: readonly NewTransaction[]): Promise<Transaction[]>;
    /** Removes the listed transactions as one change; gives how many went. */
    removeMany(ids: readonly string[]): Promise<number>;
    update(id: string, patch: Patch<Transaction>): Promise<void>;
    remove(id: string): Promise<void>;
    upsertPlaid(entries: PlaidTransactionInput[]): Promise<number>;
    updatePlaid(plaidTransactionId: string, patch: PlaidTransactionPatch): Promise<void>;
    removeByPlaidTxnIds(ids: string[]): Promise<number>;
  };
  goals: {
    list(): Promise<Goal[]>;
    create(input: NewGoal): Promise<Goal>;
    update(id: string, patch: Patch<Goal>): Promise<void>;
    setPrimary(id: string): Promise<void>;
    remove(id: string): Promise<void>;
  };
  accounts: {
    list(): Promise<Account[]>;
    create(input: NewAccount): Promise<Account>;
    update(id: string, patch: Patch<Account>): Promise<void>;
    remove(id: string): Promise<void>;
    upsertByPlaidAccountId(entries: PlaidAccountInput[]): Promise<void>;
    removeByPlaidAccountIds(ids: string[]): Promise<number>;
  };
  wallet: {
    get(): Promise<Wallet>;
    saveXpub(xpub: string, balanceBtc: number): Promise<void>;
    setManualBalance(balanceBtc: number): Promise<void>;
    setBalance(balanceBtc: number): Promise<void>;
    /** The watched key's gap limit; null goes back to the default. */
    setGapLimit(gap: number | null): Promise<void>;
    addSnapshot(s: NewSnapshot): Promise<void>;
    listSnapshots(): Promise<Snapshot[]>;
    clear(): Promise<void>;
  };
  plaidItems: {
    list(): Promise<PlaidItem[]>;
    upsert(input: PlaidItemInput): Promise<PlaidItem>;
    remove(itemId: string): Promise<void>;
  };
  settings: {
    get(): Promise<Settings>;
    patch(patch: Partial<Settings> & Record<string, unknown>): Promise<void>;
  };
}
