// The user summary with its achievements over 50,000 transactions: one pass
// (this module) against the three passes it replaced (spending month, month
// totals, buy streak), kept below as the reference.
// Run: cd ui && npx vitest bench --run shell/summary.bench.ts
import { bench, describe } from 'vitest';
import { ledgerStoreText } from '../../testkit/ledger/ledger.mjs';
import { emptyData, type Document } from '../data/schema';
import { computeAchievements, hasStreak } from './achievements';
import { buildSummary } from './summary';

function bigDocument(): Document {
  const doc: Document = { ...emptyData('2021-12-01T00:00:00.000Z'), ...JSON.parse(ledgerStoreText(50_000)).data };
  doc.wallet = { ...doc.wallet, mode: 'manual', balanceBtc: 0.5 };
  return doc;
}

function memoryStorage(): Storage {
  const m = new Map<string, string>();
  return {
    get length() {
      return m.size;
    },
    clear: () => m.clear(),
    getItem: (k) => m.get(k) ?? null,
    key: (i) => [...m.keys()][i] ?? null,
    removeItem: (k) => {
      m.delete(k);
    },
    setItem: (k, v) => {
      m.set(k, String(v));
    },
  };
}

// ---- reference: the summary as it was, three passes over the transactions ----
function previousSpendingMonth(doc: Document, at: Date): string {
  const current = at.toISOString().slice(0, 7);
  let latest: string | null = null;
  for (const t of doc.transactions) {
    if (t.category === 'income') continue;
    if (t.date.startsWith(current)) return current;
    if (latest === null || t.date > latest) latest = t.date;
  }
  return latest === null ? current : latest.slice(0, 7);
}

function previousStreak(doc: Document): boolean {
  const months = new Set<number>();
  for (const t of doc.transactions) {
    if (t.category !== 'bitcoin' || !(t.amountUsd > 0) || !t.date) continue;
    const a = t.date.indexOf('-');
    if (a < 0) continue;
    const b = t.date.indexOf('-', a + 1);
    const n = 12 * Number(t.date.slice(0, a)) + Number(t.date.slice(a + 1, b < 0 ? undefined : b));
    if (Number.isFinite(n) && n > 0) months.add(n);
  }
  return hasStreak(months);
}

function previousSummary(doc: Document, price: number, at: Date, storage: Storage) {
  const streak = previousStreak(doc);
  const achievements = computeAchievements(
    { balanceBtc: doc.wallet.balanceBtc, walletMode: doc.wallet.mode, buyMonths: streak ? [1, 2, 3] : [] },
    at.toISOString(),
    storage,
  );
  const month = previousSpendingMonth(doc, at);
  const spend = { necessary: 0, discretionary: 0, wasteful: 0, bitcoin: 0 };
  let spendSats = 0;
  for (const t of doc.transactions) {
    if (t.category === 'income' || !t.date.startsWith(month)) continue;
    const usd = Number(t.amountUsd) || 0;
    const c = t.category;
    spend[c === 'necessary' || c === 'discretionary' || c === 'bitcoin' ? c : 'wasteful'] += usd;
    const p = t.btcPriceUsd != null && t.btcPriceUsd > 0 ? t.btcPriceUsd : price;
    if (p > 0) spendSats += Math.round((usd / p) * 100_000_000);
  }
  return { achievements, spend, spendSats };
}
// ---- end of the reference ----

const doc = bigDocument();
// a month with spending (the usual case) and one without, where the whole list is walked for the latest month
const inData = new Date();
const afterData = new Date(Date.UTC(2030, 0, 15));
const storage = memoryStorage();

for (const [name, at] of [
  ['current month has spending', inData],
  ['latest month searched', afterData],
] as const) {
  describe(`user summary, 50,000 transactions: ${name}`, () => {
    bench(
      'one pass (buildSummary)',
      () => {
        buildSummary(doc, false, 60_000, at, at.toISOString(), storage);
      },
      { time: 2_000 },
    );
    bench(
      'three passes (reference)',
      () => {
        previousSummary(doc, 60_000, at, storage);
      },
      { time: 2_000 },
    );
  });
}
