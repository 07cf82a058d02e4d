// Putting back what a failed confirmed change did, keeping what changed since.
import type { Document } from './schema';

/** The Document as it stands: its own lists (records are never changed in place, lists are). */
export function snapshot(doc: Document): Record<string, unknown> {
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

export function revertChange(
  cur: Document,
  before: Record<string, unknown>,
  after: Record<string, unknown>,
): Document | null {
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
