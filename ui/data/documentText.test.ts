import { describe, expect, it } from 'vitest';
import { createDocumentEncoder, createDocumentWriter, type DocumentWriter, RUN_LENGTH } from './documentText';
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
      return Object.assign((env: StoreEnvelope) => decoder.decode(encode(env)), { prime: encode.prime });
    },
  ],
];

describe.each(forms)('the Document as %s', (_, makeWriter) => {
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
        l[10] = l[11];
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
