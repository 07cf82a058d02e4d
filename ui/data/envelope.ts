// The store envelope around every stored or exported Document, and the one
// migration step that every copy read back goes through.
import { nowIso } from './clock';
import {
  COLLECTIONS,
  defaultSettings,
  emptyWallet,
  STORE_FORMAT,
  STORE_VERSION,
  type Document,
  type StoreEnvelope,
} from './schema';

export const NOT_A_STORE = 'Not a Vantrel store file';

export function newerStoreMessage(version: number): string {
  return `Store written by a newer Vantrel (v${version}); update the app`;
}

export function toExport(data: Document): StoreEnvelope {
  return { format: STORE_FORMAT, version: STORE_VERSION, exportedAt: nowIso(), data };
}

function isPlainObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

/**
 * The members of a stored Document that migration will drop or empty because
 * they are damaged (a collection that is not a list, entries that are not
 * records, a wallet, settings or meta that is not an object). Missing or null
 * members are not damage: nothing is lost with them.
 */
export function damagedParts(input: unknown): string[] {
  if (!isPlainObject(input) || !isPlainObject(input.data)) return [];
  const data = input.data;
  const out: string[] = [];
  for (const key of COLLECTIONS) {
    const v = data[key];
    if (v === undefined || v === null) continue;
    if (!Array.isArray(v) || !v.every((e) => e === null || isPlainObject(e))) out.push(key);
  }
  for (const key of ['wallet', 'settings', 'meta']) {
    const v = data[key];
    if (v !== undefined && v !== null && !isPlainObject(v)) out.push(key);
  }
  return out;
}

/**
 * Validates a parsed envelope and returns its Document in the current shape.
 * Throws an Error with the user-facing message when the input is refused.
 */
export function migrateExport(input: unknown): Document {
  if (!isPlainObject(input) || input.format !== STORE_FORMAT || typeof input.version !== 'number' || !input.data) {
    throw new Error(NOT_A_STORE);
  }
  if (input.version > STORE_VERSION) throw new Error(newerStoreMessage(input.version));
  // A Document is an object; anything else is not a store we wrote.
  if (!isPlainObject(input.data)) throw new Error(NOT_A_STORE);

  const at = nowIso();
  const doc: Record<string, unknown> = { ...input.data };

  const stored = isPlainObject(doc.settings) ? doc.settings : {};
  doc.settings = { ...defaultSettings(at), ...stored };

  // Fill any collection that is missing or not a list, so that no later
  // operation trips over it; entries that are not records carry no data.
  for (const key of COLLECTIONS) {
    const v = doc[key];
    doc[key] = Array.isArray(v) ? v.filter(isPlainObject) : [];
  }
  if (!isPlainObject(doc.wallet)) doc.wallet = emptyWallet(at);
  if (!isPlainObject(doc.meta)) doc.meta = { createdAt: at };

  delete doc.reflections;
  return doc as Document;
}
