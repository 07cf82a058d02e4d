// The state file's text, joined from kept pieces. Records are replaced, never
// changed in place, so the text of a run of records stays right for as long as
// a list holds those same records in that order: a save after one change
// serialises the run that changed and joins the others, instead of serialising
// every record on the page's thread. The text is exactly what JSON.stringify
// makes of the same envelope.
import type { StoreEnvelope } from './schema';

/** Records per kept run: small enough that one change re-serialises little. */
export const RUN_LENGTH = 256;

interface Run {
  items: readonly unknown[];
  text: string;
}

function itemText(v: unknown): string {
  // as JSON.stringify writes undefined or a function inside a list
  return JSON.stringify(v) ?? 'null';
}

function runMatches(run: Run, list: readonly unknown[], at: number): boolean {
  const { items } = run;
  if (at + items.length > list.length) return false;
  for (let k = 0; k < items.length; k++) if (list[at + k] !== items[k]) return false;
  return true;
}

export interface DocumentWriter {
  (envelope: StoreEnvelope): string;
  /**
   * Serialises the runs of a loaded Document's lists ahead of its first save,
   * a few runs per task so that no task runs long; stops when `cancelled` says so.
   */
  prime(data: object, cancelled?: () => boolean): Promise<void>;
}

/** Runs serialised per task while priming. */
const PRIME_RUNS_PER_TASK = 4;

/** Makes a serialiser that keeps the runs of the last text it made, per list. */
export function createDocumentWriter(): DocumentWriter {
  // per list of the Document: its runs by their first item
  let kept = new Map<string, Map<unknown, Run>>();

  function listText(name: string, list: readonly unknown[], next: Map<string, Map<unknown, Run>>): string {
    const before = kept.get(name);
    const runs = new Map<unknown, Run>();
    const out: Run[] = [];
    let pending: unknown[] = [];
    const flush = () => {
      if (pending.length === 0) return;
      const text = pending.map(itemText).join(',');
      const last = out[out.length - 1];
      // a run of fresh records joins a short run before it, so appends do not pile up runs of one
      if (last && last.items.length + pending.length <= RUN_LENGTH) {
        out[out.length - 1] = { items: last.items.concat(pending), text: `${last.text},${text}` };
      } else {
        out.push({ items: pending, text });
      }
      pending = [];
    };
    for (let i = 0; i < list.length;) {
      const run = before?.get(list[i]);
      if (run && runMatches(run, list, i)) {
        flush();
        out.push(run);
        i += run.items.length;
        continue;
      }
      pending.push(list[i]);
      i++;
      if (pending.length === RUN_LENGTH) flush();
    }
    flush();
    for (const run of out) if (run.items.length > 0) runs.set(run.items[0], run);
    next.set(name, runs);
    return `[${out.map((r) => r.text).join(',')}]`;
  }

  function objectText(value: Record<string, unknown>, write: (key: string, v: unknown) => string | undefined): string {
    const parts: string[] = [];
    for (const key of Object.keys(value)) {
      const text = write(key, value[key]);
      if (text !== undefined) parts.push(`${JSON.stringify(key)}:${text}`);
    }
    return `{${parts.join(',')}}`;
  }

  const plain = (v: unknown): string | undefined => JSON.stringify(v);

  const write = (envelope: StoreEnvelope): string => {
    const next = new Map<string, Map<unknown, Run>>();
    const text = objectText(envelope as unknown as Record<string, unknown>, (key, v) => {
      if (key !== 'data' || typeof v !== 'object' || v === null || Array.isArray(v) || 'toJSON' in v) return plain(v);
      return objectText(v as Record<string, unknown>, (name, member) =>
        (Array.isArray(member) && !('toJSON' in member) ? listText(name, member, next) : plain(member)));
    });
    kept = next;
    return text;
  };

  async function prime(data: object, cancelled: () => boolean = () => false): Promise<void> {
    for (const [name, member] of Object.entries(data)) {
      if (!Array.isArray(member)) continue;
      const list = member.slice();  // the runs as the list stands now
      for (let at = 0; at < list.length;) {
        if (cancelled()) return;
        // a save meanwhile started a new set of runs; prime into that
        let runs = kept.get(name);
        if (!runs) kept.set(name, (runs = new Map()));
        for (let n = 0; n < PRIME_RUNS_PER_TASK && at < list.length; n++, at += RUN_LENGTH) {
          const items = list.slice(at, at + RUN_LENGTH);
          if (!runs.has(items[0])) runs.set(items[0], { items, text: items.map(itemText).join(',') });
        }
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
    }
  }

  return Object.assign(write, { prime });
}
