// The state file's text, joined from kept pieces. Records are replaced, never
// changed in place, so the text of a run of records stays right for as long as
// a list holds those same records in that order: a save after one change
// serialises the run that changed and joins the others, instead of serialising
// every record on the page's thread. The text is exactly what JSON.stringify
// makes of the same envelope; the encoder gives it as UTF-8 bytes, each run
// encoded once, for a save sent as a request body.
import type { StoreEnvelope } from './schema';

/** Records per kept run: small enough that one change re-serialises little. */
export const RUN_LENGTH = 256;

/** How a run's text is kept (a string, or its UTF-8 bytes) and how a whole is joined. */
interface Form<P, R> {
  piece(text: string): P;
  /** Two runs' pieces as one, a comma between them. */
  joinRuns(a: P, b: P): P;
  whole(pieces: readonly (string | P)[]): R;
}

interface Run<P> {
  items: readonly unknown[];
  piece: P;
}

function itemText(v: unknown): string {
  // as JSON.stringify writes undefined or a function inside a list
  return JSON.stringify(v) ?? 'null';
}

function runMatches(run: Run<unknown>, list: readonly unknown[], at: number): boolean {
  const { items } = run;
  if (at + items.length > list.length) return false;
  for (let k = 0; k < items.length; k++) if (list[at + k] !== items[k]) return false;
  return true;
}

export interface DocumentWriter<R = string> {
  (envelope: StoreEnvelope): R;
  /**
   * Serialises the runs of a loaded Document's lists ahead of its first save,
   * a few runs per task so that no task runs long; stops when `cancelled` says so.
   */
  prime(data: object, cancelled?: () => boolean): Promise<void>;
}

/** Runs serialised per task while priming. */
const PRIME_RUNS_PER_TASK = 4;

function createWriter<P, R>(form: Form<P, R>): DocumentWriter<R> {
  // per list of the Document: its runs by their first item
  let kept = new Map<string, Map<unknown, Run<P>>>();
  const runOf = (items: readonly unknown[]): Run<P> => ({ items, piece: form.piece(items.map(itemText).join(',')) });

  function listPieces(
    name: string,
    list: readonly unknown[],
    next: Map<string, Map<unknown, Run<P>>>,
    out: (string | P)[],
  ): void {
    const before = kept.get(name);
    const runs: Run<P>[] = [];
    let pending: unknown[] = [];
    const flush = () => {
      if (pending.length === 0) return;
      const fresh = runOf(pending);
      const last = runs[runs.length - 1];
      // a run of fresh records joins a short run before it, so appends do not pile up runs of one
      if (last && last.items.length + pending.length <= RUN_LENGTH) {
        runs[runs.length - 1] = { items: last.items.concat(pending), piece: form.joinRuns(last.piece, fresh.piece) };
      } else {
        runs.push(fresh);
      }
      pending = [];
    };
    for (let i = 0; i < list.length;) {
      const run = before?.get(list[i]);
      if (run && runMatches(run, list, i)) {
        flush();
        runs.push(run);
        i += run.items.length;
        continue;
      }
      pending.push(list[i]);
      i++;
      if (pending.length === RUN_LENGTH) flush();
    }
    flush();
    const byFirst = new Map<unknown, Run<P>>();
    for (const run of runs) if (run.items.length > 0) byFirst.set(run.items[0], run);
    next.set(name, byFirst);
    out.push('[');
    runs.forEach((run, k) => {
      if (k > 0) out.push(',');
      out.push(run.piece);
    });
    out.push(']');
  }

  // `write` adds a member's pieces and says whether it wrote any (JSON leaves out undefined members)
  function objectPieces(
    value: Record<string, unknown>,
    out: (string | P)[],
    write: (key: string, v: unknown) => boolean,
  ): void {
    out.push('{');
    let first = true;
    for (const key of Object.keys(value)) {
      const at = out.length;
      out.push(`${first ? '' : ','}${JSON.stringify(key)}:`);
      if (write(key, value[key])) first = false;
      else out.length = at;
    }
    out.push('}');
  }

  const plain = (v: unknown, out: (string | P)[]): boolean => {
    const text = JSON.stringify(v) as string | undefined;
    if (text === undefined) return false;
    out.push(text);
    return true;
  };

  const write = (envelope: StoreEnvelope): R => {
    const next = new Map<string, Map<unknown, Run<P>>>();
    const out: (string | P)[] = [];
    objectPieces(envelope as unknown as Record<string, unknown>, out, (key, v) => {
      if (key !== 'data' || typeof v !== 'object' || v === null || Array.isArray(v) || 'toJSON' in v)
        return plain(v, out);
      objectPieces(v as Record<string, unknown>, out, (name, member) => {
        if (!Array.isArray(member) || 'toJSON' in member) return plain(member, out);
        listPieces(name, member, next, out);
        return true;
      });
      return true;
    });
    kept = next;
    return form.whole(out);
  };

  async function prime(data: object, cancelled: () => boolean = () => false): Promise<void> {
    for (const [name, member] of Object.entries(data)) {
      if (!Array.isArray(member)) continue;
      const list = member.slice(); // the runs as the list stands now
      for (let at = 0; at < list.length;) {
        if (cancelled()) return;
        // a save meanwhile started a new set of runs; prime into that
        let runs = kept.get(name);
        if (!runs) kept.set(name, (runs = new Map()));
        for (let n = 0; n < PRIME_RUNS_PER_TASK && at < list.length; n++, at += RUN_LENGTH) {
          const items = list.slice(at, at + RUN_LENGTH);
          if (!runs.has(items[0])) runs.set(items[0], runOf(items));
        }
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
    }
  }

  return Object.assign(write, { prime });
}

const textForm: Form<string, string> = {
  piece: (text) => text,
  joinRuns: (a, b) => `${a},${b}`,
  whole: (pieces) => pieces.join(''),
};

/** Makes a serialiser that keeps the runs of the last text it made, per list. */
export function createDocumentWriter(): DocumentWriter<string> {
  return createWriter(textForm);
}

const COMMA = 0x2c;

function bytesForm(): Form<Uint8Array, Uint8Array> {
  const encoder = new TextEncoder();
  return {
    piece: (text) => encoder.encode(text),
    joinRuns(a, b) {
      const joined = new Uint8Array(a.length + 1 + b.length);
      joined.set(a);
      joined[a.length] = COMMA;
      joined.set(b, a.length + 1);
      return joined;
    },
    whole(pieces) {
      // the small texts between runs (names, brackets, the Document's other members) are encoded each time
      const parts = pieces.map((p) => (typeof p === 'string' ? encoder.encode(p) : p));
      let size = 0;
      for (const p of parts) size += p.length;
      const out = new Uint8Array(size);
      let at = 0;
      for (const p of parts) {
        out.set(p, at);
        at += p.length;
      }
      return out;
    },
  };
}

/** The same as the writer, as UTF-8 bytes: each run is encoded once, when it is first serialised. */
export function createDocumentEncoder(): DocumentWriter<Uint8Array> {
  return createWriter(bytesForm());
}
