// The two spreadsheet exports: transactions and the net worth, each row with
// its US-dollar, BTC and sats columns.
import { SATS_PER_BTC } from '../../market/currencies';
import type { TxnRow } from '../context';
import { btcAtPrice, netWorth, type AccountAmount } from '../networth/networth';
import { csvNumber, csvText, csvWhole, type Cell } from './csv';

export type ExportKind = 'transactions' | 'networth';

/** "vantrel_transactions_2026-01-02.csv": the kind and the current UTC date. */
export function exportFileName(kind: ExportKind, now: Date): string {
  return `vantrel_${kind}_${now.toISOString().slice(0, 10)}.csv`;
}

/** Transactions need one row; the net worth a wallet balance or one account. */
export function hasExportData(
  kind: ExportKind,
  d: { txnCount: number; walletBtc: number; accountCount: number },
): boolean {
  return kind === 'transactions' ? d.txnCount > 0 : d.walletBtc !== 0 || d.accountCount > 0;
}

// Always these words, whatever the user calls the watched category.
const CATEGORY_WORD: Readonly<Record<string, string>> = {
  b: 'Bitcoin',
  n: 'Necessary',
  d: 'Discretionary',
  f: 'Wasteful',
  i: 'Income',
};

const TXN_HEADER = ['Date', 'Merchant', 'Category', 'Amount USD', 'BTC Price USD', 'BTC', 'Sats', 'Note', 'Source'];

/**
 * One line per row in the order given (the transactions view's, newest first);
 * each at its stored price, or at the spot price `spotUsd` when it has none.
 */
export function transactionsCsv(rows: readonly TxnRow[], spotUsd: number): string {
  const lines: Cell[][] = [TXN_HEADER];
  for (const r of rows) {
    const stored = Number(r.priceUsd) || 0;
    const price = stored > 0 ? stored : Number(spotUsd) || 0;
    const btc = btcAtPrice(r.amountUsd, price);
    lines.push([
      r.iso,
      r.merchant,
      CATEGORY_WORD[r.code] ?? r.code,
      csvNumber(r.amountUsd, 2),
      price > 0 ? csvNumber(price, 2) : '',
      csvNumber(btc, 8),
      csvWhole(btc * SATS_PER_BTC),
      r.note ?? '',
      r.source ?? '',
    ]);
  }
  return csvText(lines);
}

export interface ExportAccount extends AccountAmount {
  name: string;
  type: string;
}

const NETWORTH_HEADER = ['Account', 'Type', 'Kind', 'Balance USD', 'BTC', 'Sats'];

/**
 * The wallet line first (zeros without a wallet), one line per account in the
 * order given (the accounts view's), and the net-worth total last.
 */
export function networthCsv(walletBtc: number, accounts: readonly ExportAccount[], spotUsd: number): string {
  const nw = netWorth(walletBtc, spotUsd, accounts);
  const money = (usd: number, btc: number): Cell[] => [
    csvNumber(usd, 2),
    csvNumber(btc, 8),
    csvWhole(btc * SATS_PER_BTC),
  ];
  const lines: Cell[][] = [
    NETWORTH_HEADER,
    ['Bitcoin wallet', 'Bitcoin', 'Asset', ...money(nw.walletUsd, nw.walletBtc)],
  ];
  for (const a of accounts) {
    const usd = Number(a.balanceUsd) || 0;
    lines.push([a.name, a.type, a.isLiability ? 'Liability' : 'Asset', ...money(usd, btcAtPrice(usd, nw.priceUsd))]);
  }
  lines.push(['Net worth (total)', '', '', ...money(nw.netWorthUsd, nw.netWorthBtc)]);
  return csvText(lines);
}
