// The Document every record module changes, and the commit after each change:
// the backing store gets the Document, then every listener is called once.
// Helpers for the record lists: append, update and remove by id, drop by bank key.
import { nowIso } from '../clock';
import { emptyData, type CollectionKey, type Document } from '../schema';
import type { Listeners } from '../listeners';
import type { BackingStore } from '../storage';

type Keyed = CollectionKey;
type Rec<K extends Keyed> = Document[K][number];

/** Copies a patch onto a record as a new object; the identifier never changes. */
export function patched<T extends { id: string }>(rec: T, patch: object, at: string): T {
  return { ...rec, ...patch, id: rec.id, updatedAt: at };
}

export function carries(o: object, key: string): boolean {
  return Object.hasOwn(o, key) && (o as Record<string, unknown>)[key] !== undefined;
}

export interface DocumentCore {
  /** The current Document; `init`, an import and a wipe replace it whole. */
  doc: Document;
  commit(): void;
  append<K extends Keyed>(key: K, rec: Rec<K>): Rec<K>;
  /** Copies a patch onto the record with that id; fails with "<what> not found". */
  updateById(key: Keyed, id: string, patch: object, what: string): void;
  removeById(key: Keyed, id: string): void;
  /** Drops the bank-made records whose bank key is listed; commits only when something went. */
  dropByBankKey(
    key: 'transactions' | 'accounts',
    field: 'plaidTransactionId' | 'plaidAccountId',
    ids: string[],
  ): number;
  /** update and remove by id for a collection. */
  byId(
    key: Keyed,
    what: string,
  ): { update(id: string, patch: object): Promise<void>; remove(id: string): Promise<void> };
}

export function createDocumentCore(backing: BackingStore, listeners: Listeners): DocumentCore {
  const core = { doc: emptyData() } as DocumentCore;

  function commit(): void {
    backing.persist(core.doc);
    listeners.notify();
  }

  // Position of each id per list, so that a burst of updates over a large
  // collection does not scan it once per update. Lists are only appended to or
  // have an element replaced in place; any other change makes a new list, which
  // gets a new index. A hit is checked before use, and a miss scans the list.
  // The first lookup in a list scans it instead: one change, the common case,
  // costs a scan rather than hashing every id.
  const positions = new WeakMap<object[], Map<string, number>>();
  const scanned = new WeakSet<object[]>();

  function findById(list: { id: string }[], id: string): number {
    let map = positions.get(list);
    if (!map) {
      if (!scanned.has(list)) {
        scanned.add(list);
        return list.findIndex((r) => r.id === id);
      }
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
    const list = core.doc[key] as Rec<K>[];
    const map = positions.get(list);
    if (map && !map.has(rec.id)) map.set(rec.id, list.length);
    list.push(rec);
    commit();
    return rec;
  }

  /** Copies a patch onto the record with that id; fails with "<what> not found". */
  function updateById<K extends Keyed>(key: K, id: string, patch: object, what: string): void {
    const list = core.doc[key] as Rec<K>[];
    const i = findById(list, id);
    const rec = list[i];
    if (rec === undefined) throw new Error(`${what} not found`);
    list[i] = patched(rec, patch, nowIso());
    commit();
  }

  function removeById(key: Keyed, id: string): void {
    (core.doc as Record<Keyed, { id: string }[]>)[key] = core.doc[key].filter((r) => r.id !== id);
    commit();
  }

  /** Drops the bank-made records whose bank key is listed; commits only when something went. */
  function dropByBankKey(
    key: 'transactions' | 'accounts',
    field: 'plaidTransactionId' | 'plaidAccountId',
    ids: string[],
  ): number {
    const drop = new Set<unknown>(ids);
    const list = core.doc[key] as Record<string, unknown>[];
    const kept = list.filter((r) => r[field] === undefined || !drop.has(r[field]));
    const dropped = list.length - kept.length;
    if (dropped > 0) {
      (core.doc as Record<string, unknown>)[key] = kept;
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

  return Object.assign(core, { commit, append, updateById, removeById, dropByBankKey, byId });
}
