// A full Document for the overview, in the store envelope: a typed-in wallet
// balance, accounts and a card debt, a primary bitcoin goal, and half a year of
// spending, income and bitcoin buys dated back from `now` (local calendar).
import { ledgerStoreText } from '../ledger/ledger.mjs';

const SEEDS = [
  // [months back, day, merchant, amountUsd, category, icon, btcPriceUsd]
  [0, 14, 'Blue Bottle', 6.5, 'wasteful', 'coffee', 98_000],
  [0, 12, 'Acme Payroll', 4200, 'income', 'salary', 97_500],
  [0, 10, 'River', 500, 'bitcoin', 'bitcoin', 96_000],
  [0, 8, 'Whole Foods', 142.37, 'necessary', 'grocery', 95_000],
  [0, 5, 'Rent', 1850, 'necessary', 'home', 94_000],
  [0, 3, 'Concert tickets', 180, 'discretionary', 'games', 94_500],
  [0, 2, 'DoorDash', 48.2, 'wasteful', 'fastfood', 93_000],
  [1, 20, 'River', 400, 'bitcoin', 'bitcoin', 91_000],
  [1, 11, 'Rent', 1850, 'necessary', 'home', 90_000],
  [2, 18, 'Strike', 250, 'bitcoin', 'bitcoin', 88_000],
  [3, 9, 'River', 300, 'bitcoin', 'bitcoin', 84_000],
  [4, 2, 'Strike', 150, 'bitcoin', 'bitcoin', 80_000],
  [6, 20, 'River', 1000, 'bitcoin', 'bitcoin', 70_000],
];

const pad = (n) => String(n).padStart(2, '0');

/** The Document's `data` member; days of the current month after today are moved back to today. */
export function overviewData(now = new Date()) {
  const at = '2026-01-01T10:00:00.000Z';
  const day = (back, d) => {
    const first = new Date(now.getFullYear(), now.getMonth() - back, 1);
    const dd = back === 0 ? Math.min(d, now.getDate()) : d;
    return `${first.getFullYear()}-${pad(first.getMonth() + 1)}-${pad(dd)}`;
  };
  const acct = (id, name, type, balanceUsd, isLiability, sortOrder) => ({
    id,
    name,
    type,
    balanceUsd,
    isLiability,
    sortOrder,
    createdAt: at,
    updatedAt: at,
  });
  return {
    transactions: SEEDS.map(([back, d, merchant, amountUsd, category, icon, btcPriceUsd], i) => ({
      id: `seed-${pad(i)}`,
      date: day(back, d),
      merchant,
      amountUsd,
      category,
      icon,
      note: null,
      source: 'manual',
      btcPriceUsd,
      createdAt: `2026-01-01T10:00:00.${String(i).padStart(3, '0')}Z`,
      updatedAt: at,
    })),
    goals: [
      {
        id: 'g1',
        name: 'Stack 1 BTC',
        unit: 'btc',
        type: 'custom',
        target: 1,
        saved: 0.42,
        monthly: 0.01,
        isPrimary: true,
        createdAt: at,
        updatedAt: at,
      },
    ],
    accounts: [
      acct('a1', 'Ally Savings', 'Savings', 18_500, false, 0),
      acct('a2', 'Chase Checking', 'Cash', 3_240, false, 1),
      acct('a3', 'Vanguard 401k', 'Retirement', 42_000, false, 2),
      acct('a4', 'Visa card', 'Other', 2_150, true, 3),
      acct('a5', 'Car', 'Property', 9_000, false, 4),
    ],
    snapshots: [],
    plaidItems: [],
    wallet: { mode: 'manual', xpub: null, balanceBtc: 0.42, lastScanAt: null, updatedAt: at },
    settings: { onboardingCompleted: true, displayName: 'Ada', updatedAt: at },
    meta: { createdAt: at },
  };
}

/** The same, as the text the store keeps. */
export function overviewStoreText(now = new Date()) {
  return JSON.stringify({
    format: 'vantrel-store',
    version: 2,
    exportedAt: '2026-01-01T10:00:00.000Z',
    data: overviewData(now),
  });
}

/** The benchmark ledger of `count` transactions with this Document's wallet, accounts and goal, so that every card is drawn. */
export function overviewLedgerStoreText(count = 50_000, options = {}) {
  const env = JSON.parse(ledgerStoreText(count, options));
  const { wallet, accounts, goals } = overviewData();
  Object.assign(env.data, { wallet, accounts, goals });
  return JSON.stringify(env);
}
