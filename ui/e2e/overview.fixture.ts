// A full Document for the overview: a watched wallet, accounts and a debt, a
// primary goal, and half a year of spending, income and bitcoin buys.
import { emptyData, type Document, type Transaction } from '../data/schema';

interface Seed {
  date: string;
  merchant: string;
  amountUsd: number;
  category: string;
  icon: string;
  btcPriceUsd?: number;
  note?: string | null;
}

const SEEDS: Seed[] = [
  { date: '2026-12-14', merchant: 'Blue Bottle', amountUsd: 6.5, category: 'wasteful', icon: 'coffee', btcPriceUsd: 98_000 },
  { date: '2026-12-12', merchant: 'Acme Payroll', amountUsd: 4200, category: 'income', icon: 'salary', btcPriceUsd: 97_500 },
  { date: '2026-12-10', merchant: 'River', amountUsd: 500, category: 'bitcoin', icon: 'bitcoin', btcPriceUsd: 96_000 },
  { date: '2026-12-08', merchant: 'Whole Foods', amountUsd: 142.37, category: 'necessary', icon: 'grocery', btcPriceUsd: 95_000 },
  { date: '2026-12-05', merchant: 'Rent', amountUsd: 1850, category: 'necessary', icon: 'home', btcPriceUsd: 94_000 },
  { date: '2026-12-03', merchant: 'Concert tickets', amountUsd: 180, category: 'discretionary', icon: 'games', btcPriceUsd: 94_500 },
  { date: '2026-12-02', merchant: 'DoorDash', amountUsd: 48.2, category: 'wasteful', icon: 'fastfood', btcPriceUsd: 93_000 },
  { date: '2026-11-20', merchant: 'River', amountUsd: 400, category: 'bitcoin', icon: 'bitcoin', btcPriceUsd: 91_000 },
  { date: '2026-11-11', merchant: 'Rent', amountUsd: 1850, category: 'necessary', icon: 'home', btcPriceUsd: 90_000 },
  { date: '2026-10-18', merchant: 'Strike', amountUsd: 250, category: 'bitcoin', icon: 'bitcoin', btcPriceUsd: 88_000 },
  { date: '2026-09-09', merchant: 'River', amountUsd: 300, category: 'bitcoin', icon: 'bitcoin', btcPriceUsd: 84_000 },
  { date: '2026-08-02', merchant: 'Strike', amountUsd: 150, category: 'bitcoin', icon: 'bitcoin', btcPriceUsd: 80_000 },
  { date: '2026-06-20', merchant: 'River', amountUsd: 1000, category: 'bitcoin', icon: 'bitcoin', btcPriceUsd: 70_000 },
];

export function fullDocument(): Document {
  const d = emptyData('2026-01-01T10:00:00.000Z');
  d.settings.onboardingCompleted = true;
  d.settings.displayName = 'Ada';
  d.wallet = { ...d.wallet, mode: 'manual', balanceBtc: 0.42, updatedAt: '2026-12-01T10:00:00.000Z' };
  const acct = (id: string, name: string, type: string, balanceUsd: number, isLiability = false, sortOrder = 0) => ({
    id, name, type, balanceUsd, isLiability, sortOrder, createdAt: '2026-01-01T10:00:00.000Z', updatedAt: '2026-01-01T10:00:00.000Z',
  });
  d.accounts = [
    acct('a1', 'Ally Savings', 'Savings', 18_500, false, 0),
    acct('a2', 'Chase Checking', 'Cash', 3_240, false, 1),
    acct('a3', 'Vanguard 401k', 'Retirement', 42_000, false, 2),
    acct('a4', 'Visa card', 'Other', 2_150, true, 3),
    acct('a5', 'Car', 'Property', 9_000, false, 4),
  ];
  d.goals = [{
    id: 'g1', name: 'Stack 1 BTC', unit: 'btc', type: 'custom', target: 1, saved: 0.42, monthly: 0.01, isPrimary: true,
    createdAt: '2026-01-01T10:00:00.000Z', updatedAt: '2026-01-01T10:00:00.000Z',
  }];
  d.transactions = SEEDS.map((s, i): Transaction => ({
    id: `seed-${String(i).padStart(3, '0')}`, note: null, source: 'manual', btcPriceUsd: 90_000,
    createdAt: `2026-01-01T10:00:00.${String(i).padStart(3, '0')}Z`, updatedAt: '2026-01-01T10:00:00.000Z', ...s,
  }));
  return d;
}
