// The state file's text, joined from kept pieces. Records are replaced, never
// changed in place, so the text of a run of records stays right for as long as
// a list holds those same records in that order: a save after one change
// serialises the run that changed and joins the others, instead of serialising
// every record on the page's thread. The text is exactly what JSON.stringify
// makes of the same envelope; the encoder gives it as UTF-8 pieces, each run
// encoded once with its CRC-32, so that a save can send the host only the
// pieces that differ from the text it sent before (`patchBetween`).
import { crc32, crc32Append, crc32Combine, crc32Shift } from './crc32';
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

/** A piece of an encoded Document: its UTF-8 bytes and their CRC-32. */
export interface Piece {
  readonly bytes: Uint8Array;
  readonly crc: number;
  /** `crc32Shift` of its length, kept for joining CRCs. */
  readonly shift: number;
  /** The text of a piece between runs (names, brackets, the Document's other members): compared by value. */
  readonly text?: string;
}

/** A Document's text as UTF-8 pieces in order, with the whole's length and CRC-32. */
export interface EncodedDocument {
  readonly pieces: readonly Piece[];
  readonly size: number;
  readonly crc: number;
}

/** The whole text of an encoded Document as one body. */
export function joinPieces(doc: EncodedDocument): Uint8Array {
  const out = new Uint8Array(doc.size);
  let at = 0;
  for (const p of doc.pieces) {
    out.set(p.bytes, at);
    at += p.bytes.length;
  }
  return out;
}

const COMMA = 0x2c;
const COMMA_CRC = crc32(new Uint8Array([COMMA]));

function bytesForm(): Form<Piece, EncodedDocument> {
  const encoder = new TextEncoder();
  const piece = (text: string, between = false): Piece => {
    const bytes = encoder.encode(text);
    const p = { bytes, crc: crc32(bytes), shift: crc32Shift(bytes.length) };
    return between ? { ...p, text } : p;
  };
  // the texts between runs repeat from save to save (the commas above all): made once
  let made = new Map<string, Piece>();
  const betweenPiece = (text: string): Piece => {
    let p = made.get(text);
    if (!p) {
      if (made.size > 1024) made = new Map();
      p = piece(text, true);
      made.set(text, p);
    }
    return p;
  };
  return {
    piece: (text) => piece(text),
    joinRuns(a, b) {
      const joined = new Uint8Array(a.bytes.length + 1 + b.bytes.length);
      joined.set(a.bytes);
      joined[a.bytes.length] = COMMA;
      joined.set(b.bytes, a.bytes.length + 1);
      return {
        bytes: joined,
        crc: crc32Append(crc32Combine(a.crc, COMMA_CRC, 1), b.crc, b.shift),
        shift: crc32Shift(joined.length),
      };
    },
    whole(parts) {
      const pieces: Piece[] = [];
      let size = 0;
      let crc = 0;
      const add = (p: Piece) => {
        pieces.push(p);
        size += p.bytes.length;
        crc = crc32Append(crc, p.crc, p.shift);
      };
      // neighbouring texts between runs become one piece
      let text = '';
      for (const part of parts) {
        if (typeof part === 'string') {
          text += part;
          continue;
        }
        if (text) add(betweenPiece(text));
        text = '';
        add(part);
      }
      if (text) add(betweenPiece(text));
      return { pieces, size, crc };
    },
  };
}

/** The same as the writer, as UTF-8 pieces: each run is encoded once, when it is first serialised. */
export function createDocumentEncoder(): DocumentWriter<EncodedDocument> {
  return createWriter(bytesForm());
}

/** The changes that turn one encoded text into another, for a host that holds the first. */
export interface DocumentPatch {
  /** Byte offset in the old text, bytes removed there, bytes of `inserted` put in their place; in order. */
  readonly splices: readonly (readonly [at: number, remove: number, insert: number])[];
  /** The bytes put in, splice after splice. */
  readonly inserted: Uint8Array;
  /** The new text's length and CRC-32, which the host checks before it stores the result. */
  readonly size: number;
  readonly crc: number;
}

/** More splices than this, or more than half the text to send, and the whole text goes instead. */
export const MAX_SPLICES = 256;

const samePiece = (a: Piece, b: Piece): boolean => a === b || (a.text !== undefined && a.text === b.text);

/**
 * The splices that turn `base` into `next`, both from the same encoder: kept
 * runs are found by identity, the pieces between them by their text. Null
 * when sending the whole of `next` would be about as small.
 */
export function patchBetween(base: EncodedDocument, next: EncodedDocument): DocumentPatch | null {
  const old = base.pieces;
  const now = next.pieces;
  const offsets = new Array<number>(old.length + 1);
  const where = new Map<Piece, number>();
  let size = 0;
  old.forEach((p, i) => {
    offsets[i] = size;
    size += p.bytes.length;
    if (p.text === undefined) where.set(p, i);
  });
  offsets[old.length] = size;
  const offset = (i: number): number => offsets[i] ?? size;

  const splices: [number, number, number][] = [];
  const sent: Piece[] = [];
  let sentBytes = 0;
  let i = 0;
  let j = 0;
  while (i < old.length || j < now.length) {
    const a = old[i];
    const b = now[j];
    if (a && b && samePiece(a, b)) {
      i++;
      j++;
      continue;
    }
    // the next piece of the new text that the old one holds further on
    let i2 = old.length;
    let j2 = j;
    for (; j2 < now.length; j2++) {
      const k = where.get(now[j2] as Piece);
      if (k !== undefined && k >= i) {
        i2 = k;
        break;
      }
    }
    let insert = 0;
    for (let n = j; n < j2; n++) {
      const p = now[n] as Piece;
      sent.push(p);
      insert += p.bytes.length;
    }
    splices.push([offset(i), offset(i2) - offset(i), insert]);
    sentBytes += insert;
    if (splices.length > MAX_SPLICES || sentBytes > next.size / 2) return null;
    i = i2;
    j = j2;
  }
  const inserted = new Uint8Array(sentBytes);
  let at = 0;
  for (const p of sent) {
    inserted.set(p.bytes, at);
    at += p.bytes.length;
  }
  return { splices, inserted, size: next.size, crc: next.crc };
}
