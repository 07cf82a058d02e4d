// Accounts for the net-worth workbook from a spreadsheet: one row per account
// with its name, balance and, where the sheet has them, a type and a liability
// mark. People write these loosely ("Chase checking", "Mortgage", "-1,800",
// "yes"), so the type and the side are read from the words as well as from
// the columns; a row that cannot be read is listed with the reason.
import type { Account } from '../../data/schema';
import { HAND_MADE_TYPES } from '../networth/accountTypes';
import { detectDecimalMark, parseAmount, type DecimalMark } from './amounts';
import { lineOf, type Table } from './csv';
import { ImportError } from './errors';
import { toUsd } from './preview';
import { quoted, type SkippedLine } from './statement';

export type HandMadeType = (typeof HAND_MADE_TYPES)[number];

/** Which column holds what. Columns are 0-based; null when the sheet has no such column. */
export interface AccountsMapping {
  /** The first row names the columns. */
  header: boolean;
  name: number;
  type: number | null;
  balance: number;
  liability: number | null;
  decimal: DecimalMark;
}

export interface SheetAccountRow {
  /** Row of the sheet, 1-based. */
  line: number;
  name: string;
  type: HandMadeType;
  /** What the sheet owes or holds, positive, in the sheet's currency. */
  balance: number;
  isLiability: boolean;
}

export interface ParsedAccounts {
  rows: SheetAccountRow[];
  skipped: SkippedLine[];
}

export const NOT_ACCOUNTS =
  "This file doesn't look like a list of accounts: no column of names and no column of balances was found.";

type TypeRule = readonly [RegExp, HandMadeType];

// Tried in order against the type cell, then the name: the first match wins.
const TYPE_RULES: readonly TypeRule[] = [
  // bitcoin held elsewhere is the user's to list; it is no cash "wallet"
  [/\b(?:bitcoin|btc|sats|lightning)\b/i, 'Other'],
  [/\b(?:401\s?\(?k\)?|403\s?\(?b\)?|ira|roth|sipp|pension|retire|superannuation|rrsp|tfsa)\b/i, 'Retirement'],
  [
    /\b(?:saving|savings|isa|cd|certificate of deposit|deposit account|high.?yield|money market|emergency fund)\b/i,
    'Savings',
  ],
  [
    /\b(?:invest|investment|investments|brokerage|broker|stocks?|shares?|equit(?:y|ies)|etfs?|funds?|bonds?|portfolio|vanguard|fidelity|schwab|robinhood)\b/i,
    'Investments',
  ],
  [/\b(?:propert(?:y|ies)|house|home|flat|apartment|condo|real estate|land|car|vehicle)\b/i, 'Property'],
  [/\b(?:cash|checking|chequing|current|wallet|debit|bank|spending)\b/i, 'Cash'],
];

// Names and types of what is owed.
const LIABILITY_WORDS =
  /\b(?:liabilit(?:y|ies)|loans?|mortgage|debts?|credit cards?|card balance|owed?|overdraft|line of credit|heloc|financing|amex|visa|mastercard)\b/i;

/** A row that sums the others, not an account of its own. */
const TOTAL_ROW =
  /^(?:grand\s+)?(?:total|totals|sum|subtotal|net worth|net|assets total|total assets|total liabilities)\b/i;

const YES = /^(?:y|yes|true|1|x|✓|✔|liability|liabilities|debt|owed|owe|l)$/i;
const NO = /^(?:n|no|false|0|asset|assets|a|-|—)$/i;

/** A type cell or an account name to one of the types a hand-made account can take. */
export function accountTypeOf(...texts: string[]): HandMadeType {
  for (const text of texts) {
    const t = text.trim();
    if (!t) continue;
    const exact = HAND_MADE_TYPES.find((k) => k.toLowerCase() === t.toLowerCase());
    if (exact) return exact;
    for (const [re, type] of TYPE_RULES) if (re.test(t)) return type;
  }
  return 'Other';
}

/** A liability cell: true, false, or null when it is blank or says neither. */
export function readLiability(cell: string): boolean | null {
  const t = cell.trim();
  if (t === '') return null;
  if (YES.test(t)) return true;
  if (NO.test(t)) return false;
  return null;
}

const HEADER_WORDS = {
  liability: /liabilit|debt|owed?\b|asset.*liab|side/i,
  type: /^(?:account\s+)?(?:type|kind|class|category|categorie|typ|tipo)\b/i,
  balance: /balance|amount|value|worth|total|saldo|betrag|montant|importe|valor|owed/i,
  name: /name|account|description|item|institution|holding|asset|konto|nom|cuenta/i,
};

function width(table: Table): number {
  return Math.max(0, ...table.slice(0, 50).map((r) => r.length));
}

function isAmountCell(c: string): boolean {
  return /\d/.test(c) && parseAmount(c, detectDecimalMark([c])) !== null;
}

/** The first row names columns when none of its cells is a figure while a later row has one. */
function detectAccountsHeader(table: Table): boolean {
  const [first, ...rest] = table;
  if (!first || rest.length === 0) return false;
  return !first.some(isAmountCell) && rest.slice(0, 20).some((r) => r.some(isAmountCell));
}

/**
 * A first mapping from the header names and the values, for the user to
 * confirm. Null when no column of balances or no column of names is found.
 */
export function guessAccountsMapping(table: Table): AccountsMapping | null {
  if (table.length === 0) return null;
  const header = detectAccountsHeader(table);
  const cols = [...Array(width(table)).keys()];
  const names = header ? (table[0] ?? []).map((c) => c.trim()) : [];
  const body = table.slice(header ? 1 : 0, (header ? 1 : 0) + 50);
  const values = (c: number) => body.map((r) => (r[c] ?? '').trim()).filter((v) => v !== '');
  const share = (c: number, test: (v: string) => boolean) => {
    const vs = values(c);
    return vs.length === 0 ? 0 : vs.filter(test).length / vs.length;
  };
  const taken: number[] = [];
  const byName = (re: RegExp) => {
    const i = names.findIndex((n, k) => !taken.includes(k) && re.test(n));
    if (i >= 0) taken.push(i);
    return i;
  };

  // liability and type first: "Liability" and "Account type" would otherwise read as a name or a balance
  let liability = byName(HEADER_WORDS.liability);
  if (liability >= 0 && share(liability, (v) => readLiability(v) !== null) < 0.6) {
    taken.splice(taken.indexOf(liability), 1);
    liability = -1;
  }
  let type = byName(HEADER_WORDS.type);
  if (type < 0 && !header) {
    const known = (v: string) =>
      HAND_MADE_TYPES.some((k) => k.toLowerCase() === v.toLowerCase()) || LIABILITY_WORDS.test(v);
    type = cols.find((c) => share(c, known) >= 0.6) ?? -1;
    if (type >= 0) taken.push(type);
  }
  let balance = byName(HEADER_WORDS.balance);
  if (balance < 0 || share(balance, isAmountCell) < 0.6) {
    if (balance >= 0) taken.splice(taken.indexOf(balance), 1);
    balance = cols.find((c) => !taken.includes(c) && share(c, isAmountCell) >= 0.6) ?? -1;
    if (balance >= 0) taken.push(balance);
  }
  if (balance < 0) return null;
  let name = byName(HEADER_WORDS.name);
  if (name < 0) {
    // the column with the longest texts that are not figures
    let best = 0;
    for (const c of cols) {
      if (taken.includes(c)) continue;
      const len = values(c)
        .filter((v) => !isAmountCell(v))
        .reduce((t, v) => t + v.length, 0);
      if (len > best) [name, best] = [c, len];
    }
  }
  if (name < 0) return null;
  if (liability < 0 && !header) {
    liability =
      cols.find((c) => c !== name && c !== balance && share(c, (v) => readLiability(v) !== null) >= 0.9) ?? -1;
  }
  return {
    header,
    name,
    type: type >= 0 ? type : null,
    balance,
    liability: liability >= 0 ? liability : null,
    decimal: detectDecimalMark(body.map((r) => r[balance] ?? '')),
  };
}

/**
 * The accounts of a sheet under a mapping. The side of each account comes from
 * its liability cell when that says yes or no, else from its type or name
 * ("Mortgage", "Visa card"), else from the sign of its balance.
 */
export function parseAccountsSheet(table: Table, mapping: AccountsMapping): ParsedAccounts {
  const out: ParsedAccounts = { rows: [], skipped: [] };
  const cell = (r: readonly string[], c: number | null) => (c === null || c < 0 ? '' : (r[c] ?? '').trim());
  for (const [i, r] of table.entries()) {
    if (i === 0 && mapping.header) continue;
    const line = lineOf(table, i);
    const name = cell(r, mapping.name).replace(/\s+/g, ' ');
    const rawBalance = cell(r, mapping.balance);
    if (!name && !rawBalance) continue;
    if (!name) {
      out.skipped.push({ line, reason: 'No name' });
      continue;
    }
    if (TOTAL_ROW.test(name)) {
      out.skipped.push({ line, reason: `A total, not an account ${quoted(name)}` });
      continue;
    }
    const amount = parseAmount(rawBalance, mapping.decimal);
    if (amount === null) {
      out.skipped.push({ line, reason: rawBalance ? `Unreadable balance ${quoted(rawBalance)}` : 'No balance' });
      continue;
    }
    const rawLiability = cell(r, mapping.liability);
    const marked = readLiability(rawLiability);
    if (marked === null && rawLiability !== '') {
      out.skipped.push({ line, reason: `Unreadable liability mark ${quoted(rawLiability)}: use yes or no` });
      continue;
    }
    const typeText = cell(r, mapping.type);
    const owed = LIABILITY_WORDS.test(typeText) || (!typeText && LIABILITY_WORDS.test(name));
    const isLiability = marked ?? (owed || amount < 0);
    if (marked === false && amount < 0) {
      out.skipped.push({
        line,
        reason: `A negative balance on an account marked as no liability ${quoted(rawBalance)}`,
      });
      continue;
    }
    out.rows.push({
      line,
      name,
      // what is owed is kept as "Other", as the add-account window does
      type: isLiability ? 'Other' : accountTypeOf(typeText, name),
      balance: Math.abs(amount),
      isLiability,
    });
  }
  if (out.rows.length === 0 && out.skipped.length === 0) throw new ImportError(NOT_ACCOUNTS);
  return out;
}

/**
 * What a row is to the workbook: an account of the same name and side already
 * held, whose balance the row brings up to date (`update`), already holds
 * (`same`) or gets from the bank (`linked`); or an account earlier in the
 * sheet (`file`); null for a new account.
 */
export type AccountMatch =
  { kind: 'update' | 'same' | 'linked'; id: string; heldUsd: number; heldType: string } | { kind: 'file' } | null;

export interface AccountPreviewRow extends SheetAccountRow {
  /** Position in the preview, stable while it is shown. */
  key: number;
  /** The balance in US dollars, positive. */
  balanceUsd: number;
  match: AccountMatch;
  /** Ticked for import: new accounts and balances to update. */
  include: boolean;
}

/** What the preview needs of an account already in the workbook. */
export type HeldAccount = Pick<Account, 'id' | 'name' | 'type' | 'balanceUsd' | 'isLiability' | 'plaidAccountId'>;

function nameKey(name: string): string {
  return name
    .toLowerCase()
    .replace(/[^\p{L}\p{N}]+/gu, ' ')
    .trim();
}

const cents = (usd: number) => Math.round(usd * 100);

/**
 * The rows as they will be stored: balances in US dollars (`fxRate` units of
 * the sheet's currency per dollar), each matched against the accounts already
 * held and the rows before it by name and side. Importing this month's sheet
 * brings the held balances up to date and adds the new accounts; importing the
 * same sheet twice changes nothing by default.
 */
export function previewAccounts(
  rows: readonly SheetAccountRow[],
  held: readonly HeldAccount[],
  fxRate: number,
): AccountPreviewRow[] {
  const side = (name: string, liability: boolean) => `${liability ? 'L' : 'A'}:${nameKey(name)}`;
  const inWorkbook = new Map<string, HeldAccount>();
  for (const a of held)
    if (!inWorkbook.has(side(a.name, a.isLiability))) inWorkbook.set(side(a.name, a.isLiability), a);
  const seen = new Set<string>();
  return rows.map((r, key) => {
    const k = side(r.name, r.isLiability);
    const balanceUsd = toUsd(r.balance, fxRate);
    const a = seen.has(k) ? undefined : inWorkbook.get(k);
    let match: AccountMatch = null;
    if (seen.has(k)) match = { kind: 'file' };
    else if (a) {
      // a linked account's balance comes with each bank sync, which would undo this one
      const kind = a.plaidAccountId ? 'linked' : cents(a.balanceUsd) === cents(balanceUsd) ? 'same' : 'update';
      match = { kind, id: a.id, heldUsd: a.balanceUsd, heldType: String(a.type) };
    }
    seen.add(k);
    return { ...r, key, balanceUsd, match, include: match === null || match.kind === 'update' };
  });
}
