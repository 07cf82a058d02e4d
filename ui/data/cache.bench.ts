// Data layer at scale: a Document of 50,000 transactions, 500 accounts and 20
// goals over the JSON-file store (host commands answered in memory).
// Run: cd ui && npx vitest bench --run data/cache.bench.ts
import { bench, describe } from 'vitest';
import { createJsonFileBacking, type Invoke } from './backing';
import { createDataCache, type DataCache } from './data-cache';
import { toExport } from './envelope';
import { createProvider } from './provider';
import { emptyData, type Document } from './schema';

/** The item at i, wrapping around; the bench's lists are never empty. */
function cycle<T>(list: readonly T[], i: number): T {
  const item = list[i % list.length];
  if (item === undefined) throw new Error('cycle over an empty list');
  return item;
}

function bigDocument(): Document {
  const doc = emptyData('2024-01-01T00:00:00.000Z');
  const cats = ['necessary', 'discretionary', 'wasteful', 'bitcoin', 'income'];
  for (let i = 0; i < 50_000; i++) {
    const day = new Date(Date.UTC(2020, 0, 1) + (i % 2000) * 86_400_000).toISOString();
    doc.transactions.push({
      id: `0190a1b2-c3d4-7e5f-8a9b-${String(i).padStart(12, '0')}`,
      date: day.slice(0, 10),
      merchant: `Merchant ${i % 700}`,
      amountUsd: (i % 977) + 0.25,
      category: cycle(cats, i),
      icon: 'cart',
      note: i % 10 === 0 ? 'a note' : null,
      source: 'manual',
      btcPriceUsd: 20_000 + (i % 5000) * 10,
      createdAt: day,
      updatedAt: day,
    });
  }
  for (let i = 0; i < 500; i++) {
    doc.accounts.push({
      id: `0190a1b2-c3d4-7e5f-8a9b-a${String(i).padStart(11, '0')}`,
      name: `Account ${i}`,
      type: 'Cash',
      balanceUsd: i * 100,
      isLiability: i % 7 === 0,
      sortOrder: 500 - i,
      createdAt: '2024-01-01T00:00:00.000Z',
      updatedAt: '2024-01-01T00:00:00.000Z',
    });
  }
  for (let i = 0; i < 20; i++) {
    doc.goals.push({
      id: `0190a1b2-c3d4-7e5f-8a9b-b${String(i).padStart(11, '0')}`,
      name: `Goal ${i}`,
      unit: 'usd',
      type: 'custom',
      target: 1000 * (i + 1),
      saved: 0,
      monthly: 50,
      isPrimary: i === 0,
      createdAt: '2024-01-01T00:00:00.000Z',
      updatedAt: '2024-01-01T00:00:00.000Z',
    });
  }
  return doc;
}

const storedText = JSON.stringify(toExport(bigDocument()));
const host: Invoke = (async (cmd: string) => (cmd === 'store_load' ? storedText : null)) as Invoke;

async function loadedCache() {
  const backing = createJsonFileBacking({ invoke: host, target: null });
  const dc = createDataCache(createProvider(backing));
  await dc.ready();
  const ids = dc.cache.data.transactions.map((t) => t.id);
  return { dc, backing, ids };
}

function nextNotification(dc: DataCache): Promise<void> {
  return new Promise((resolve) => {
    const off = dc.subscribe(() => {
      off();
      resolve();
    });
  });
}

/** n updates issued back to back, the bulk-edit pattern, until the notification that shows the last. */
async function updates(s: Awaited<ReturnType<typeof loadedCache>>, n: number, round: number) {
  const seen = nextNotification(s.dc);
  for (let i = 0; i < n; i++)
    await s.dc.provider.transactions.update(cycle(s.ids, i * 37), {
      category: 'wasteful',
      note: `r${round}`,
    });
  await seen;
}

describe('data layer, 50k transactions / 500 accounts / 20 goals', async () => {
  const s = await loadedCache();
  let round = 0;
  // the debounced write is made between iterations, outside the measured span
  const flush = { afterEach: () => s.backing.flush() };

  bench(
    'init: store_load text → parsed, migrated, listeners called',
    async () => {
      const p = createProvider(createJsonFileBacking({ invoke: host, target: null }));
      await p.init();
    },
    { iterations: 10 },
  );

  bench(
    'one transactions.update → cache listeners called',
    async () => {
      const seen = nextNotification(s.dc);
      await s.dc.provider.transactions.update(cycle(s.ids, round++), { note: 'x' });
      await seen;
    },
    { iterations: 50, ...flush },
  );

  for (const n of [100, 250, 500, 1000]) {
    bench(
      `${n} updates back to back → last notification`,
      async () => {
        await updates(s, n, round++);
      },
      { iterations: 10, ...flush },
    );
  }
});
