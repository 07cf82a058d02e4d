// A 10,000-row statement against a Document of 50,000 transactions: the file's
// bytes to the preview (table, mapping, rows, duplicates, categories, each
// day's price from a 16-year daily history), and the import as one change
// stored through the JSON-file store (host answered in memory).
// Run: cd ui && npx vitest bench --run features/import/import.bench.ts
import { bench, describe } from 'vitest';
import { createJsonFileBacking, type Invoke } from '../../data/backing';
import { createDataCache } from '../../data/data-cache';
import { toExport } from '../../data/envelope';
import { createProvider } from '../../data/provider';
import { emptyData, type Document } from '../../data/schema';
import type { PricePoint } from '../../market/history';
import { learnChoices } from '../transactions/categorize';
import { guessMapping, parseCsvStatement } from './csv';
import { openStatement } from './open';
import { buildPreview } from './preview';
import { toNewTransaction } from './write';

const DAY = 86_400_000;
const TODAY = '2026-12-16';

function bigDocument(): Document {
  const doc = emptyData('2024-01-01T00:00:00.000Z');
  const cats = ['necessary', 'discretionary', 'wasteful', 'bitcoin', 'income'];
  for (let i = 0; i < 50_000; i++) {
    const day = new Date(Date.UTC(2020, 0, 1) + (i % 2500) * DAY).toISOString();
    doc.transactions.push({
      id: `0190a1b2-c3d4-7e5f-8a9b-${String(i).padStart(12, '0')}`,
      date: day.slice(0, 10),
      merchant: `Merchant ${i % 700}`,
      amountUsd: (i % 977) + 0.25,
      category: cats[i % 5] ?? 'necessary',
      icon: 'cart',
      note: null,
      source: 'manual',
      btcPriceUsd: 20_000 + (i % 5000) * 10,
      createdAt: day,
      updatedAt: day,
    });
  }
  return doc;
}

const doc = bigDocument();
const series: PricePoint[] = Array.from({ length: 16 * 365 }, (_, i) => ({
  t: Date.UTC(2010, 6, 18) + i * DAY,
  usd: 100 + i * 10,
}));

// 10,000 lines over the last three years, day-first, decimal comma, semicolons: the slowest path
const lines = ['Datum;Omschrijving;Bedrag;Saldo'];
for (let i = 0; i < 10_000; i++) {
  const d = new Date(Date.UTC(2023, 11, 1) + (i % 1000) * DAY);
  const date = `${String(d.getUTCDate()).padStart(2, '0')}.${String(d.getUTCMonth() + 1).padStart(2, '0')}.${d.getUTCFullYear()}`;
  lines.push(`${date};"Merchant ${i % 900} Shop";-${(i % 977) + 1},${String(i % 100).padStart(2, '0')};1.234,56`);
}
const bytes = new TextEncoder().encode(lines.join('\r\n'));

function preview() {
  const f = openStatement('statement.csv', bytes);
  if (f.kind !== 'table') throw new Error('not a table');
  const parsed = parseCsvStatement(f.table, guessMapping(f.table)!);
  return buildPreview(parsed, {
    todayIso: TODAY,
    fxRate: 0.87,
    series,
    spot: 100_000,
    held: doc.transactions,
    learned: learnChoices(doc.transactions),
  });
}

const rows = preview().rows;
if (rows.length !== 10_000) throw new Error(`expected 10,000 rows, got ${rows.length}`);
const inputs = rows.map(toNewTransaction);

const storedText = JSON.stringify(toExport(doc));
const host: Invoke = (async (cmd: string) => (cmd === 'store_load' ? storedText : null)) as Invoke;
const dc = createDataCache(createProvider(createJsonFileBacking({ invoke: host, target: null })));
let made: string[] = [];

describe('statement import, 10,000 rows, 50,000 transactions held', () => {
  bench(
    'file bytes → preview',
    () => {
      preview();
    },
    { iterations: 10, warmupIterations: 1 },
  );

  // each iteration imports and undoes, so every one starts from 50,000: the
  // import alone takes less than this figure
  bench(
    'import, then its undo (two changes, each stored)',
    async () => {
      const seen = new Promise<void>((resolve) => {
        const off = dc.subscribe(() => {
          off();
          resolve();
        });
      });
      made = (await dc.provider.confirmed(() => dc.provider.transactions.createMany(inputs))).map((t) => t.id);
      await seen;
      await dc.provider.confirmed(() => dc.provider.transactions.removeMany(made));
    },
    {
      iterations: 10,
      warmupIterations: 1,
      setup: async () => {
        await dc.ready();
      },
    },
  );
});
