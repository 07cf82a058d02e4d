import { describe, expect, it } from 'vitest';
import { crc32 } from './crc32';
import {
  createDocumentEncoder,
  createDocumentWriter,
  joinPieces,
  patchBetween,
  type DocumentPatch,
  type DocumentWriter,
  RUN_LENGTH,
} from './documentText';
import type { StoreEnvelope } from './schema';

type Rec = Record<string, unknown>;

function envelope(data: Rec, exportedAt = '2026-12-16T04:00:00.000Z'): StoreEnvelope {
  return { format: 'vantrel-store', version: 2, exportedAt, data } as unknown as StoreEnvelope;
}

function tx(i: number, extra: Rec = {}): Rec {
  return { id: `t${i}`, date: '2026-03-05', merchant: `Shop ${i}`, amountUsd: i / 4, note: null, ...extra };
}

function ledger(n: number): Rec {
  return {
    transactions: Array.from({ length: n }, (_, i) => tx(i)),
    goals: [{ id: 'g1', name: 'Whole coin', target: 1 }],
    wallet: { mode: null, xpub: null },
    settings: { displayName: 'Ada' },
    meta: { createdAt: '2026-01-01T00:00:00.000Z' },
  };
}

// the text itself, and the same as the UTF-8 bytes a save sends as a request body
const decoder = new TextDecoder('utf-8', { fatal: true });
const forms: [string, () => DocumentWriter][] = [
  ['text', () => createDocumentWriter()],
  [
    'UTF-8 bytes',
    () => {
      const encode = createDocumentEncoder();
      return Object.assign((env: StoreEnvelope) => decoder.decode(joinPieces(encode(env))), { prime: encode.prime });
    },
  ],
];

// each step changes the Document the way the provider does (records replaced, lists
// changed in place or replaced), and the text must equal JSON.stringify's
const steps: [string, (d: Rec) => void][] = [
  ['first save', () => {}],
  [
    'one record replaced in the middle',
    (d) => {
      const l = d.transactions as Rec[];
      l[300] = { ...l[300], note: 'edited' };
    },
  ],
  [
    'one appended',
    (d) => {
      (d.transactions as Rec[]).push(tx(9000));
    },
  ],
  [
    'many appended one by one',
    (d) => {
      for (let i = 0; i < 40; i++) (d.transactions as Rec[]).push(tx(9100 + i));
    },
  ],
  [
    'one removed near the start',
    (d) => {
      d.transactions = (d.transactions as Rec[]).filter((r) => r.id !== 't3');
    },
  ],
  [
    'one inserted inside a run',
    (d) => {
      (d.transactions as Rec[]).splice(500, 0, tx(9500));
    },
  ],
  [
    'first and last replaced',
    (d) => {
      const l = d.transactions as Rec[];
      l[0] = tx(0, { note: 'a' });
      l[l.length - 1] = tx(1, { note: 'b' });
    },
  ],
  [
    'a member of the Document replaced',
    (d) => {
      d.settings = { displayName: 'Grace', currency: 'EUR' };
    },
  ],
  [
    'texts that need escaping',
    (d) => {
      (d.transactions as Rec[])[7] = tx(7, { merchant: 'Café "Ünïcödé" \u2028 \\ \n 🍣 \ud800' });
    },
  ],
  [
    'fields left undefined and entries that are not records',
    (d) => {
      const l = d.transactions as unknown[];
      l[8] = tx(8, { note: undefined, at: undefined });
      l.push(null, 5, 'x');
    },
  ],
  [
    'a list emptied',
    (d) => {
      d.goals = [];
    },
  ],
  [
    'the same record twice, then a list replaced whole',
    (d) => {
      const l = d.transactions as Rec[];
      l[10] = l[11]!;
      d.snapshots = [{ id: 's1', ts: '2026-01-01', balanceSats: 5 }];
    },
  ],
  [
    'the list reversed',
    (d) => {
      (d.transactions as Rec[]).reverse();
    },
  ],
];

describe.each(forms)('the Document as %s', (_, makeWriter) => {
  it('writes exactly what JSON.stringify writes, change after change', () => {
    const write = makeWriter();
    const data = ledger(1000);
    for (const [name, change] of steps) {
      change(data);
      const env = envelope(data, `2026-12-16T04:00:0${name.length % 10}.000Z`);
      expect(write(env), name).toBe(JSON.stringify(env));
    }
  });

  it('primed from a loaded Document, its first save serialises only what changed since', async () => {
    let serialised = 0;
    const counted = (i: number): Rec => ({
      ...tx(i),
      toJSON() {
        serialised++;
        return tx(i);
      },
    });
    const data = {
      transactions: Array.from({ length: 3 * RUN_LENGTH + 10 }, (_, i) => counted(i)),
      goals: [counted(-1)],
    };
    const write = makeWriter();
    await write.prime(data);
    data.transactions[5] = counted(99);
    serialised = 0;
    const env = envelope(data);
    const text = write(env);
    expect(serialised).toBe(RUN_LENGTH);
    expect(text).toBe(JSON.stringify(env));

    const stopped = makeWriter();
    await stopped.prime(data, () => true);
    serialised = 0;
    stopped(envelope(data));
    expect(serialised).toBe(data.transactions.length + 1);
  });

  it('serialises only the run around a change', () => {
    let serialised = 0;
    const counted = (i: number): Rec => ({
      ...tx(i),
      toJSON() {
        serialised++;
        return tx(i);
      },
    });
    const data = { transactions: Array.from({ length: 4 * RUN_LENGTH }, (_, i) => counted(i)) };
    const write = makeWriter();
    write(envelope(data));
    expect(serialised).toBe(4 * RUN_LENGTH);

    const cases: [string, () => void, number][] = [
      ['nothing changed', () => {}, 0],
      [
        'one replaced',
        () => {
          data.transactions[RUN_LENGTH + 5] = counted(77);
        },
        RUN_LENGTH,
      ],
      [
        'one appended',
        () => {
          data.transactions.push(counted(5000));
        },
        1,
      ],
      [
        'another appended joins the short run',
        () => {
          data.transactions.push(counted(5001));
        },
        1,
      ],
      [
        'one removed',
        () => {
          data.transactions.splice(2 * RUN_LENGTH + 1, 1);
        },
        RUN_LENGTH - 1,
      ],
    ];
    for (const [name, change, expected] of cases) {
      change();
      serialised = 0;
      const env = envelope(data);
      const text = write(env);
      expect(serialised, name).toBe(expected);
      serialised = 0;
      expect(text, name).toBe(JSON.stringify(env));
    }
  });
});

// the host's side of a patch: the old text with the splices applied
function applyPatch(old: Uint8Array, patch: DocumentPatch): Uint8Array {
  const out = new Uint8Array(patch.size);
  let cursor = 0;
  let taken = 0;
  let at = 0;
  for (const [where, remove, insert] of patch.splices) {
    out.set(old.subarray(cursor, where), at);
    at += where - cursor;
    out.set(patch.inserted.subarray(taken, taken + insert), at);
    at += insert;
    taken += insert;
    cursor = where + remove;
  }
  out.set(old.subarray(cursor), at);
  expect(at + old.length - cursor).toBe(patch.size);
  expect(taken).toBe(patch.inserted.length);
  return out;
}

describe('patches between two encoded texts', () => {
  it('turn the text sent before into the new one, change after change, with its size and CRC', () => {
    const encode = createDocumentEncoder();
    const data = ledger(3 * RUN_LENGTH);
    let before = encode(envelope(data));
    expect(before.crc).toBe(crc32(joinPieces(before)));
    for (const [name, change] of steps) {
      change(data);
      const env = envelope(data, `2026-12-16T04:00:0${name.length % 10}.000Z`);
      const next = encode(env);
      const whole = joinPieces(next);
      expect(decoder.decode(whole), name).toBe(JSON.stringify(env));
      expect([next.size, next.crc], name).toEqual([whole.length, crc32(whole)]);
      const patch = patchBetween(before, next);
      if (patch) expect(decoder.decode(applyPatch(joinPieces(before), patch)), name).toBe(decoder.decode(whole));
      before = next;
    }
  });

  it('send about one run for one changed record, and nothing but the time for none', () => {
    const encode = createDocumentEncoder();
    const data = ledger(20 * RUN_LENGTH);
    const first = encode(envelope(data));
    const runBytes = first.size / 20;

    const same = encode(envelope(data, '2026-12-16T04:00:09.000Z'));
    const timeOnly = patchBetween(first, same)!;
    expect(timeOnly.splices).toHaveLength(1);
    expect(timeOnly.inserted.length).toBeLessThan(200);

    const l = data.transactions as Rec[];
    l[7 * RUN_LENGTH + 3] = { ...l[7 * RUN_LENGTH + 3], note: 'edited' };
    l.push(tx(99_999));
    const changed = encode(envelope(data, '2026-12-16T04:00:10.000Z'));
    const patch = patchBetween(same, changed)!;
    expect(patch.splices).toHaveLength(3); // the time, the edited run, the appended record's run
    expect(patch.inserted.length).toBeLessThan(2.5 * runBytes);
    expect(decoder.decode(applyPatch(joinPieces(same), patch))).toBe(decoder.decode(joinPieces(changed)));
  });

  it('give way to the whole text when most of it changed', () => {
    const encode = createDocumentEncoder();
    const data = ledger(4 * RUN_LENGTH);
    const first = encode(envelope(data));
    data.transactions = (data.transactions as Rec[]).map((r) => ({ ...r, note: 'all edited' }));
    expect(patchBetween(first, encode(envelope(data)))).toBeNull();
  });
});
