// The storage provider: the only writer of the Document. Each operation makes
// its whole change synchronously, then commits: the backing store gets the
// Document and every listener is called once, in registration order.
//
// Records are replaced, never mutated, so a list handed out earlier (and the
// cache built from it) keeps showing the state it was read at.
import { nowIso } from './clock';
import { migrateExport, toExport } from './envelope';
import {
  emptyData,
  emptyWallet,
  type Account,
  type CollectionKey,
  type Document,
  type Goal,
  type PlaidItem,
  type Settings,
  type Snapshot,
  type StoreEnvelope,
  type Transaction,
  type Wallet,
} from './schema';
import { createListeners, type Listener } from './listeners';
import { uuidv7 } from './uuid';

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

/** Copies a patch onto a record as a new object; the identifier never changes. */
function patched<T extends { id: string }>(rec: T, patch: object, at: string): T {
  return { ...rec, ...patch, id: rec.id, updatedAt: at };
}

function carries(o: object, key: string): boolean {
  return Object.hasOwn(o, key) && (o as Record<string, unknown>)[key] !== undefined;
}

function bySortOrder(a: Account, b: Account): number {
  return (Number(a.sortOrder) || 0) - (Number(b.sortOrder) || 0);
}

const NO_STATUS: SaveStatus = { error: null, saving: false, retryAt: null, keptCopy: null };

/** The Document as it stands: its own lists (records are never changed in place, lists are). */
function snapshot(doc: Document): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(doc)) out[k] = Array.isArray(v) ? v.slice() : v;
  return out;
}

type Rec = { id?: unknown };

/**
 * `cur` with the records a change turned `before` into `after` put back:
 * records it made are dropped, records it replaced get their former value,
 * records it removed return to their place. Records changed since are kept.
 */
function revertList(cur: Rec[], before: Rec[], after: Rec[]): Rec[] {
  const had = new Set(before);
  const made = new Set(after.filter((r) => !had.has(r)));
  const beforeById = new Map<unknown, Rec>();
  for (const r of before) if (r.id !== undefined) beforeById.set(r.id, r);
  const afterIds = new Set(after.map((r) => r.id).filter((id) => id !== undefined));
  const stillThere = new Set(after);
  const out: Rec[] = [];
  for (const r of cur) {
    if (!made.has(r)) out.push(r);
    else {
      const old = r.id !== undefined ? beforeById.get(r.id) : undefined;
      if (old) out.push(old);
    }
  }
  const present = new Set(out);
  before.forEach((r, i) => {
    const removed = !stillThere.has(r) && (r.id === undefined || !afterIds.has(r.id));
    if (removed && !present.has(r)) out.splice(Math.min(i, out.length), 0, r);
  });
  return out;
}

function revertChange(cur: Document, before: Record<string, unknown>, after: Record<string, unknown>): Document | null {
  const out: Record<string, unknown> = { ...cur };
  let changed = false;
  for (const k of new Set([...Object.keys(before), ...Object.keys(after)])) {
    const b = before[k];
    const a = after[k];
    const c = (cur as Record<string, unknown>)[k];
    if (Array.isArray(b) && Array.isArray(a) && Array.isArray(c)) {
      if (a.length === b.length && a.every((r, i) => r === b[i])) continue;
      out[k] = revertList(c as Rec[], b as Rec[], a as Rec[]);
      changed = true;
    } else if (a !== b && c === a) {
      if (b === undefined) delete out[k];
      else out[k] = b;
      changed = true;
    }
  }
  return changed ? (out as Document) : null;
}

function newTransaction(input: NewTransaction, at: string): Transaction {
  return {
    id: uuidv7(),
    date: input.date,
    merchant: input.merchant,
    amountUsd: input.amountUsd,
    category: input.category,
    icon: input.icon ?? 'cart',
    note: input.note ?? null,
    source: input.source ?? 'manual',
    btcPriceUsd: input.btcPriceUsd ?? null,
    createdAt: at,
    updatedAt: at,
  };
}

export function createProvider(backing: BackingStore): StorageProvider {
  let doc: Document = emptyData();
  const listeners = createListeners('listener');

  function commit(): void {
    backing.persist(doc);
    listeners.notify();
  }

  type Keyed = CollectionKey;
  type Rec<K extends Keyed> = Document[K][number];

  // Position of each id per list, so that a burst of updates over a large
  // collection does not scan it once per update. Lists are only appended to or
  // have an element replaced in place; any other change makes a new list, which
  // gets a new index. A hit is checked before use, and a miss scans the list.
  const positions = new WeakMap<object[], Map<string, number>>();

  function findById(list: { id: string }[], id: string): number {
    let map = positions.get(list);
    if (!map) {
      map = new Map();
      for (const [i, r] of list.entries()) if (!map.has(r.id)) map.set(r.id, i);
      positions.set(list, map);
    }
    const i = map.get(id);
    if (i !== undefined && list[i]?.id === id) return i;
    positions.delete(list);
    return list.findIndex((r) => r.id === id);
  }

  function append<K extends Keyed>(key: K, rec: Rec<K>): Rec<K> {
    const list = doc[key] as Rec<K>[];
    const map = positions.get(list);
    if (map && !map.has(rec.id)) map.set(rec.id, list.length);
    list.push(rec);
    commit();
    return rec;
  }

  /** Copies a patch onto the record with that id; fails with "<what> not found". */
  function updateById<K extends Keyed>(key: K, id: string, patch: object, what: string): void {
    const list = doc[key] as Rec<K>[];
    const i = findById(list, id);
    const rec = list[i];
    if (rec === undefined) throw new Error(`${what} not found`);
    list[i] = patched(rec, patch, nowIso());
    commit();
  }

  function removeById(key: Keyed, id: string): void {
    (doc as Record<Keyed, { id: string }[]>)[key] = doc[key].filter((r) => r.id !== id);
    commit();
  }

  /** Drops the bank-made records whose bank key is listed; commits only when something went. */
  function dropByBankKey(
    key: 'transactions' | 'accounts',
    field: 'plaidTransactionId' | 'plaidAccountId',
    ids: string[],
  ): number {
    const drop = new Set<unknown>(ids);
    const list = doc[key] as Record<string, unknown>[];
    const kept = list.filter((r) => r[field] === undefined || !drop.has(r[field]));
    const dropped = list.length - kept.length;
    if (dropped > 0) {
      (doc as Record<string, unknown>)[key] = kept;
      commit();
    }
    return dropped;
  }

  /** update and remove by id for a collection. */
  function byId(key: Keyed, what: string) {
    return {
      async update(id: string, patch: object) {
        updateById(key, id, patch, what);
      },
      async remove(id: string) {
        removeById(key, id);
      },
    };
  }

  const transactions: StorageProvider['transactions'] = {
    ...byId('transactions', 'transaction'),
    async list() {
      return doc.transactions.slice();
    },
    async create(input) {
      return append('transactions', newTransaction(input, nowIso()));
    },
    async createMany(inputs) {
      if (inputs.length === 0) return [];
      const at = nowIso();
      const made = inputs.map((input) => newTransaction(input, at));
      // a new list: the position index of the old one stays valid for it
      doc.transactions = [...doc.transactions, ...made];
      commit();
      return made;
    },
    async removeMany(ids) {
      const drop = new Set(ids);
      const kept = doc.transactions.filter((t) => !drop.has(t.id));
      const gone = doc.transactions.length - kept.length;
      if (gone > 0) {
        doc.transactions = kept;
        commit();
      }
      return gone;
    },
    async upsertPlaid(entries) {
      const held = new Set<unknown>();
      for (const t of doc.transactions) if (t.plaidTransactionId !== undefined) held.add(t.plaidTransactionId);
      const at = nowIso();
      let added = 0;
      for (const e of entries) {
        // without its bank key an entry could never be matched again, and would pile up on every sync
        if (typeof e.plaidTransactionId !== 'string' || e.plaidTransactionId === '' || held.has(e.plaidTransactionId))
          continue;
        held.add(e.plaidTransactionId);
        doc.transactions.push({
          id: uuidv7(),
          date: e.date,
          at: e.at ?? null,
          merchant: e.merchant,
          amountUsd: e.amountUsd,
          category: e.category,
          icon: e.icon,
          note: null,
          source: 'plaid',
          btcPriceUsd: e.btcPriceUsd ?? null,
          plaidTransactionId: e.plaidTransactionId,
          plaidAccountId: e.plaidAccountId,
          createdAt: at,
          updatedAt: at,
        });
        added++;
      }
      if (added > 0) commit();
      return added;
    },
    async updatePlaid(plaidTransactionId, patch) {
      const i = doc.transactions.findIndex((t) => t.plaidTransactionId === plaidTransactionId);
      const cur = doc.transactions[i];
      if (cur === undefined) return;
      const take: Record<string, unknown> = {};
      for (const k of ['date', 'at', 'merchant', 'amountUsd', 'btcPriceUsd'] as const) {
        if (carries(patch, k)) take[k] = patch[k];
      }
      doc.transactions[i] = patched(cur, take, nowIso());
      commit();
    },
    async removeByPlaidTxnIds(ids) {
      return dropByBankKey('transactions', 'plaidTransactionId', ids);
    },
  };

  const goals: StorageProvider['goals'] = {
    async list() {
      return doc.goals.slice();
    },
    async create(input) {
      const primary = input.isPrimary === true || (input.isPrimary === undefined && doc.goals.length === 0);
      if (primary) doc.goals = doc.goals.map((g) => (g.isPrimary ? { ...g, isPrimary: false } : g));
      const at = nowIso();
      const rec: Goal = {
        id: uuidv7(),
        name: input.name,
        unit: input.unit,
        type: input.type ?? 'custom',
        target: input.target,
        saved: input.saved ?? 0,
        monthly: input.monthly ?? 0,
        isPrimary: primary,
        createdAt: at,
        updatedAt: at,
      };
      return append('goals', rec);
    },
    async update(id, patch) {
      updateById('goals', id, patch, 'goal');
    },
    async setPrimary(id) {
      const at = nowIso();
      doc.goals = doc.goals.map((g) => {
        const flag = g.id === id;
        return g.isPrimary === flag ? g : { ...g, isPrimary: flag, updatedAt: at };
      });
      commit();
    },
    async remove(id) {
      doc.goals = doc.goals.filter((g) => g.id !== id);
      const first = doc.goals[0];
      if (first !== undefined && !doc.goals.some((g) => g.isPrimary)) {
        doc.goals[0] = { ...first, isPrimary: true, updatedAt: nowIso() };
      }
      commit();
    },
  };

  const accounts: StorageProvider['accounts'] = {
    ...byId('accounts', 'account'),
    async list() {
      return doc.accounts.slice().sort(bySortOrder);
    },
    async create(input) {
      const at = nowIso();
      const rec: Account = {
        id: uuidv7(),
        name: input.name,
        type: input.type,
        balanceUsd: input.balanceUsd,
        isLiability: input.isLiability,
        sortOrder: input.sortOrder ?? doc.accounts.length,
        createdAt: at,
        updatedAt: at,
      };
      return append('accounts', rec);
    },
    async upsertByPlaidAccountId(entries) {
      const at = nowIso();
      for (const e of entries) {
        const fields = { name: e.name, type: e.type, balanceUsd: e.balanceUsd, isLiability: e.isLiability };
        const i = doc.accounts.findIndex(
          (a) => a.plaidAccountId !== undefined && a.plaidAccountId === e.plaidAccountId,
        );
        const cur = doc.accounts[i];
        if (cur !== undefined) {
          doc.accounts[i] = patched(cur, fields, at);
        } else {
          doc.accounts.push({
            id: uuidv7(),
            ...fields,
            sortOrder: doc.accounts.length,
            plaidAccountId: e.plaidAccountId,
            createdAt: at,
            updatedAt: at,
          });
        }
      }
      commit();
    },
    async removeByPlaidAccountIds(ids) {
      return dropByBankKey('accounts', 'plaidAccountId', ids);
    },
  };

  // A gap limit belongs to the key it was set for: another key, or none, starts from the default.
  const withoutGap = (w: Wallet): Wallet => {
    const rest = { ...w };
    delete rest.gapLimit;
    return rest;
  };

  const wallet: StorageProvider['wallet'] = {
    async get() {
      return { ...doc.wallet };
    },
    async saveXpub(xpub, balanceBtc) {
      const at = nowIso();
      const kept = xpub === doc.wallet.xpub ? doc.wallet : withoutGap(doc.wallet);
      doc.wallet = { ...kept, mode: 'xpub', xpub, balanceBtc, lastScanAt: at, updatedAt: at };
      commit();
    },
    async setManualBalance(balanceBtc) {
      doc.wallet = {
        ...withoutGap(doc.wallet),
        mode: 'manual',
        xpub: null,
        balanceBtc,
        lastScanAt: null,
        updatedAt: nowIso(),
      };
      commit();
    },
    async setGapLimit(gap) {
      doc.wallet = gap === null ? withoutGap(doc.wallet) : { ...doc.wallet, gapLimit: gap };
      doc.wallet.updatedAt = nowIso();
      commit();
    },
    async setBalance(balanceBtc) {
      const at = nowIso();
      doc.wallet = { ...doc.wallet, balanceBtc, lastScanAt: at, updatedAt: at };
      commit();
    },
    async addSnapshot(s) {
      append('snapshots', { id: uuidv7(), ts: s.ts, balanceSats: s.balanceSats, priceUsd: s.priceUsd });
    },
    async listSnapshots() {
      return doc.snapshots.slice();
    },
    async clear() {
      doc.wallet = { ...withoutGap(doc.wallet), ...emptyWallet(nowIso()) };
      commit();
    },
  };

  const plaidItems: StorageProvider['plaidItems'] = {
    async list() {
      return doc.plaidItems.slice();
    },
    async upsert(input) {
      const at = nowIso();
      const i = doc.plaidItems.findIndex((p) => p.itemId === input.itemId);
      const cur = doc.plaidItems[i];
      if (cur !== undefined) {
        const take: Record<string, unknown> = {};
        for (const k of ['institutionId', 'institutionName', 'status', 'lastSyncedAt'] as const) {
          if (carries(input, k)) take[k] = input[k];
        }
        const next = patched(cur, take, at);
        doc.plaidItems[i] = next;
        commit();
        return { ...next };
      }
      const rec: PlaidItem = {
        id: uuidv7(),
        itemId: input.itemId,
        institutionId: input.institutionId ?? null,
        institutionName: input.institutionName ?? null,
        status: input.status ?? 'active',
        lastSyncedAt: input.lastSyncedAt ?? null,
        createdAt: at,
        updatedAt: at,
      };
      return { ...append('plaidItems', rec) };
    },
    async remove(itemId) {
      doc.plaidItems = doc.plaidItems.filter((p) => p.itemId !== itemId);
      commit();
    },
  };

  const settings: StorageProvider['settings'] = {
    async get() {
      return { ...doc.settings };
    },
    async patch(patch) {
      doc.settings = { ...doc.settings, ...patch, updatedAt: nowIso() };
      commit();
    },
  };

  return {
    kind: () => backing.kind,
    async init() {
      const loaded = await backing.load();
      if (loaded) doc = loaded;
      listeners.notify();
    },
    async exportAll() {
      return toExport(doc);
    },
    async importAll(envelope) {
      const next = migrateExport(envelope);
      doc = next;
      commit();
      return { transactions: next.transactions.length, goals: next.goals.length, accounts: next.accounts.length };
    },
    async wipe() {
      const before = doc;
      doc = emptyData();
      let keptAside: string | null = null;
      try {
        if (backing.eraseBacking) keptAside = (await backing.eraseBacking()) || null;
      } catch (e) {
        // The stored copy is still there: so is the Document, or the next
        // change would save an empty one over it.
        doc = before;
        throw e;
      }
      commit();
      return { keptAside };
    },
    subscribe: listeners.subscribe,
    async confirmed(change) {
      const before = snapshot(doc);
      let after: Record<string, unknown> | null = null;
      try {
        const out = await change();
        after = snapshot(doc);
        if (backing.writeNow) await backing.writeNow();
        return out;
      } catch (e) {
        const reverted = revertChange(doc, before, after ?? snapshot(doc));
        if (reverted) {
          doc = reverted;
          try {
            commit();
          } catch (again) {
            // the screens still learn that the change is gone
            console.error('[data] saving the put-back Document failed:', again);
            listeners.notify();
          }
        }
        throw e;
      }
    },
    async saveNow() {
      if (backing.writeNow) await backing.writeNow();
    },
    saveStatus: () => backing.status?.() ?? NO_STATUS,
    subscribeSaveStatus: (l) => backing.subscribeStatus?.(l) ?? (() => {}),
    dismissKeptCopy: () => backing.dismissKeptCopy?.(),
    transactions,
    goals,
    accounts,
    wallet,
    plaidItems,
    settings,
  };
}
